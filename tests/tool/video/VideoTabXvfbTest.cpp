// The live video tab on a real X server (a private Xvfb) over the real stream
// manager and the Stream library, against an RTSP server on loopback: the
// pictures must reach the video area's own window, follow it into and out of
// full screen and across a resize, and stop when the tab lets go of the camera.
// Every case runs alone in a fresh network sandbox.
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

#include "FakeCameras.h"
#include "FakeSdk.h"
#include "QVideoWidget.h"
#include "Screenshots.h"
#include "SetVideoForm.h"
#include "SettingTabManager.h"
#include "StreamerFactory.h"
#include "TestProcess.h"
#include "XvfbSuite.h"

// Allocations are traced with the frame-pointer unwinder, which still reaches
// the frames of Qt's X11 plugin that XvfbLeakChecks.cpp names: the slow one
// made the window ten times slower.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=1"; }

namespace {

constexpr int kPort = 8554;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb Mean(const QImage& image, const QRect& area)
{
    long r = 0, g = 0, b = 0, n = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
            ++n;
        }
    }
    return n == 0 ? Rgb{} : Rgb{int(r / n), int(g / n), int(b / n)};
}

// The pixels of an X11 window as the X server holds them.
QImage Grab(WId window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(QImage::Format_RGB32);
}

// The clip fills the window: red on the left, blue on the right, up to the far corner.
bool ShowsRedBlue(const QImage& image)
{
    if (image.width() < 40 || image.height() < 20) {
        return false;
    }
    const int w = image.width();
    const int h = image.height();
    const Rgb left = Mean(image, QRect(2, 2, w / 2 - 10, h - 4));
    const Rgb right = Mean(image, QRect(w / 2 + 8, 2, w / 2 - 10, h - 4));
    const Rgb corner = Mean(image, QRect(w - 8, h - 8, 8, 8));
    return left.r > 180 && left.b < 80 && right.b > 180 && right.r < 80 && corner.b > 180;
}

bool IsBlack(const QImage& image)
{
    const Rgb all = Mean(image, image.rect());
    return !image.isNull() && all.r < 10 && all.g < 10 && all.b < 10;
}

class VideoTabXvfbTest : public XvfbSuite<> {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(XvfbSuite::SetUp());
        char pattern[] = "/tmp/video-tab-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        ASSERT_NO_FATAL_FAILURE(StartServer());

        fakesdk::Reset();
        fakesdk::SetStreamsPlayThrough(&StreamerFactory::CreateStreamInterface,
                                       &StreamerFactory::ReleaseStreamInterface);
        fakesdk::CameraSpec camera = CameraNumber(0);
        camera.mainStreamUri = "rtsp://127.0.0.1:" + std::to_string(kPort) + "/h264";
        fakesdk::AddCamera(camera);
        ASSERT_TRUE(SearchNow());
        m_device = Manager()->FindDevice(MacOf(0));
        ASSERT_NE(m_device, nullptr);
        m_device->SetUserName("admin");
        m_device->SetPassword("secret");
        ASSERT_EQ(m_device->Login(), DEVICE_OK);

        m_tab = std::make_unique<SetVideoForm>();
        m_tab->resize(420, 300);
        m_tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    void TearDown() override
    {
        SettingTabManager::GetInstance()->ForgetDevice();
        BaseSettingTab::StopAllWorkers();
        m_tab.reset();
        fakesdk::Reset();
        m_server.reset();
        if (!m_dir.empty()) {
            streamtest::RunToEnd({"rm", "-rf", m_dir});
        }
    }

    // Serves /h264: a 20 s clip, red on the left half and blue on the right.
    void StartServer()
    {
        const std::string clip = m_dir + "/clip.mp4";
        ASSERT_TRUE(
            streamtest::RunToEnd({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                  "color=c=red:s=80x120:r=10:d=20[l];color=c=blue:s=80x120:r=10:d=20[r];[l][r]hstack",
                                  "-pix_fmt", "yuv420p", "-g", "10", "-c:v", "libx264", clip}));
        m_server = std::make_unique<streamtest::TestProcess>(
            std::vector<std::string>{CAMVANE_STREAM_TEST_SERVER, "--port", std::to_string(kPort), "/h264=" + clip}, 1);
        ASSERT_TRUE(streamtest::RtspServerReady(*m_server)) << "the RTSP server did not start";
    }

    void ShowVideo()
    {
        SettingTabManager::GetInstance()->SetCurrentDevice(m_device);
        SettingTabManager::GetInstance()->SwitchTab(SETTING_TAB_VIDEO);
    }

    QVideoWidget* Area() { return m_tab->findChild<QVideoWidget*>(QStringLiteral("m_lblVideo")); }

    // Waits until the video area's window shows the clip. On a crowded machine
    // the first pictures took tens of seconds.
    bool AreaShowsVideo(int timeoutMs = 30000)
    {
        return QTest::qWaitFor([&] { return ShowsRedBlue(Grab(Area()->internalWinId())); }, timeoutMs);
    }

    std::string m_dir;
    std::unique_ptr<streamtest::TestProcess> m_server;
    IDevice* m_device = nullptr;
    std::unique_ptr<SetVideoForm> m_tab;
};

TEST_F(VideoTabXvfbTest, TheStreamFillsTheAreaFollowsAResizeAndStopsWhenTheTabLetsGo)
{
    ShowVideo();
    ASSERT_TRUE(AreaShowsVideo()) << "no pictures in the video area";
    EXPECT_EQ(Area()->height(), Area()->width() * 9 / 16);
    SaveScreenshot(Grab(m_tab->winId()), QStringLiteral("video_tab_xvfb_playing"));

    // Larger while playing: the pictures grow with the window, up to its new corner.
    m_tab->resize(600, 420);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Area()->width() > 500; }, 5000));
    EXPECT_EQ(Area()->height(), Area()->width() * 9 / 16);
    EXPECT_TRUE(AreaShowsVideo()) << "the resized area is not filled";
    const QImage grown = Grab(Area()->internalWinId());
    EXPECT_EQ(grown.size(), Area()->size());
    SaveScreenshot(Grab(m_tab->winId()), QStringLiteral("video_tab_xvfb_resized"));

    // The batch page is shown: the stream stops, so once the area is painted
    // black again nothing draws over it.
    SettingTabManager::GetInstance()->LeaveCurrentTab();
    EXPECT_EQ(fakesdk::StreamsAlive(), 0);
    Area()->repaint();
    QTest::qWait(600);
    EXPECT_TRUE(IsBlack(Grab(Area()->internalWinId()))) << "something still draws into the area";
}

TEST_F(VideoTabXvfbTest, TheVideoGoesFullScreenAndBackWithTheArea)
{
    ShowVideo();
    ASSERT_TRUE(AreaShowsVideo());
    QVideoWidget* area = Area();

    QTest::mouseDClick(area, Qt::LeftButton);
    ASSERT_TRUE(area->isWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area));
    // A bare X server has no window manager to make the window screen-sized;
    // what matters here is that the area's own top-level window shows the video.
    EXPECT_TRUE(area->isFullScreen());
    EXPECT_TRUE(AreaShowsVideo()) << "the full-screen window shows no video";
    SaveScreenshot(Grab(area->internalWinId()), QStringLiteral("video_tab_xvfb_full_screen"));

    QTest::keyClick(area, Qt::Key_Escape);
    ASSERT_FALSE(area->isWindow());
    ASSERT_TRUE(QTest::qWaitFor([&] { return area->width() < 500; }, 5000));
    EXPECT_EQ(area->height(), area->width() * 9 / 16);
    EXPECT_TRUE(AreaShowsVideo()) << "back in the tab, the area shows no video";
}

// Qt may destroy a widget's native window and make another (here forced
// through the widget's QWindow): the stream must draw into the new one.
TEST_F(VideoTabXvfbTest, ANewNativeWindowOfTheAreaGetsTheVideo)
{
    ShowVideo();
    ASSERT_TRUE(AreaShowsVideo());
    QVideoWidget* area = Area();
    const WId before = area->internalWinId();
    QWindow* native = area->windowHandle();
    ASSERT_NE(native, nullptr);
    native->destroy();
    QCoreApplication::processEvents();
    EXPECT_EQ(area->internalWinId(), 0u);
    native->create();
    area->show();
    QCoreApplication::processEvents();
    ASSERT_NE(area->internalWinId(), 0u);
    ASSERT_NE(area->internalWinId(), before);
    EXPECT_TRUE(AreaShowsVideo()) << "the new window shows no video";
}

} // namespace
