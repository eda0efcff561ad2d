/*
 * Builds a two-colour clip with ffmpeg in a fresh temporary folder, serves it through the RTSP
 * test server, and checks screenshots for that clip; the destructor stops the server before
 * deleting the folder.
 */
#include "LiveVideoServer.h"

#include <cstdlib>
#include <vector>

LiveVideoServer::LiveVideoServer(int port, const std::string& user, const std::string& password,
                                 const std::string& parent)
{
    std::string pattern = parent + "/camvane-e2e-video-XXXXXX";
    // mkdtemp fills in the XXXXXX in place; on failure m_folder stays empty, so Ready() is false
    // and the destructor removes nothing.
    if (mkdtemp(pattern.data()) == nullptr) {
        return;
    }
    m_folder = pattern;
    const std::string clip = m_folder + "/live.mp4";
    if (!streamtest::RunToEnd({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                               "color=c=red:s=160x90:r=10:d=60[l];color=c=blue:s=160x90:r=10:d=60[r];[l][r]hstack",
                               "-pix_fmt", "yuv420p", "-g", "10", "-c:v", "libx264", clip})) {
        return;
    }
    m_server = std::make_unique<streamtest::TestProcess>(
        std::vector<std::string>{CAMVANE_RTSP_TEST_SERVER, "--port", std::to_string(port), "--user", user, "--password",
                                 password, "/live=" + clip},
        1);
    m_ready = streamtest::RtspServerReady(*m_server);
}

bool ShowsLiveClip(const QImage& shot)
{
    const QColor left = shot.pixelColor(shot.width() / 4, shot.height() / 2);
    const QColor right = shot.pixelColor(shot.width() * 3 / 4, shot.height() / 2);
    return left.red() > 180 && left.blue() < 80 && right.blue() > 180 && right.red() < 80;
}

LiveVideoServer::~LiveVideoServer()
{
    // The server goes first, before the folder holding the clip it serves is removed.
    m_server.reset();
    if (!m_folder.empty()) {
        streamtest::RunToEnd({"rm", "-rf", m_folder});
    }
}
