// Stream address and analogue video standard of the camera.
#include "ONVIFDevice.h"

#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "ServiceUrl.h"

#include <cstdio>
#include <vector>

namespace {

// Asked without credentials: a camera that wants them for this query is
// taken as not using H.265, and so is one without an address to ask.
bool UsesH265(const std::string& extensionUrl)
{
    OnvifExtensionClient extension;
    return !orv::device::HostOfUrl(extensionUrl).empty() && extension.GetH265(extensionUrl.c_str());
}

} // namespace

int ONVIFDevice::GetStreamUri(int subStream, std::string* uri)
{
    OperationLock operation(m_operationMutex);
    int rc = Ask<OnvifMediaClient>(
        &Access::mediaXAddr, [&](OnvifMediaClient& media, const char* at, const Access& access) -> int {
            std::vector<MediaProfile> profiles;
            // A failed request leaves the list empty.
            media.GetProfiles(at, &profiles);
            if (profiles.empty())
                return DEVICE_ERR_NO_PROFILE;
            if (subStream != 0 && profiles.size() < 2)
                return DEVICE_ERR_NO_SUB_PROFILE;
            if (subStream == 0 && UsesH265(access.extensionUrl)) {
                *uri = "rtsp://" + access.ip + "/h265";
                return DEVICE_OK;
            }
            const MediaProfile& profile = profiles[subStream != 0 ? 1 : 0];
            // A changed token would ask for a profile the camera never gave.
            if (!profile.tokenAsSent) {
                std::fprintf(stderr,
                             "camvane: %s: the camera's profile token did not arrive as the camera holds it; "
                             "no stream address asked\n",
                             access.ip.c_str());
                return DEVICE_ERR_NO_PROFILE;
            }
            // A request that gives no address is a failure too.
            std::string answer;
            if (media.GetStreamUri(at, profile.token.c_str(), &answer) != 0 || answer.empty())
                return DEVICE_ERR_NO_PROFILE;
            *uri = answer;
            return DEVICE_OK;
        });
    if (rc == DEVICE_OK)
        return DEVICE_OK;
    // Every failure empties the output: an address left over from an earlier
    // call would be played as this camera's.
    uri->clear();
    return rc == kNotSent ? DEVICE_ERR_NO_PROFILE : rc;
}

int ONVIFDevice::SetVideoFormat(int format)
{
    OperationLock operation(m_operationMutex);
    AnalogVideoMode mode;
    const char* text;
    if (format == VIDEO_FORMAT_NTSC) {
        mode = AnalogVideoMode::Ntsc;
        text = "NTSC";
    } else if (format == VIDEO_FORMAT_PAL) {
        mode = AnalogVideoMode::Pal;
        text = "PAL";
    } else {
        return DEVICE_ERR_SET_VIDEO_FORMAT;
    }

    if (Ask<OnvifExtensionClient>(&Access::extensionUrl, [&](OnvifExtensionClient& client, const char* at) {
            return client.SetVideoFormat(at, mode);
        }) != 0)
        return DEVICE_ERR_SET_VIDEO_FORMAT;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basicInfo.videoFormat = text;
    return DEVICE_OK;
}

int ONVIFDevice::GetVideoFormat(int* format)
{
    OperationLock operation(m_operationMutex);
    AnalogVideoMode mode{};
    if (Ask<OnvifExtensionClient>(&Access::extensionUrl, [&](OnvifExtensionClient& client, const char* at) {
            return client.GetVideoFormat(at, &mode);
        }) != 0)
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    if (mode == AnalogVideoMode::Pal)
        *format = VIDEO_FORMAT_PAL;
    else if (mode == AnalogVideoMode::Ntsc)
        *format = VIDEO_FORMAT_NTSC;
    return DEVICE_OK;
}
