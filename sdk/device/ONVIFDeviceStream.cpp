// Stream address and analogue video standard of the camera.
#include "ONVIFDevice.h"

#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"

#include <vector>

int ONVIFDevice::GetStreamUri(int subStream, std::string* uri)
{
    Access access = Snapshot();
    OnvifMediaClient media;
    GiveCredentials(media, access);
    std::vector<tt__Profile> profiles;
    // A failed request leaves the list empty.
    if (!access.mediaXAddr.empty())
        media.GetProfiles(access.mediaXAddr.c_str(), profiles);
    // Every failure empties the output: an address left over from an earlier
    // call would be played as this camera's.
    if (profiles.empty()) {
        uri->clear();
        return DEVICE_ERR_NO_PROFILE;
    }

    const char* token = nullptr;
    if (subStream != 0) {
        if (profiles.size() < 2) {
            uri->clear();
            return DEVICE_ERR_NO_SUB_PROFILE;
        }
        token = profiles[1].token;
    } else {
        // Asked without credentials: a camera that wants them for this query
        // is taken as not using H.265.
        OnvifExtensionClient extension;
        bool h265 = !access.extensionUrl.empty() && extension.GetH265(access.extensionUrl.c_str());
        if (h265) {
            *uri = "rtsp://" + access.ip + "/h265";
            return DEVICE_OK;
        }
        token = profiles[0].token;
    }

    // A request that gives no address is a failure too.
    std::string answer;
    if (media.GetStreamUri(access.mediaXAddr.c_str(), token ? token : "", &answer) != 0 || answer.empty()) {
        uri->clear();
        return DEVICE_ERR_NO_PROFILE;
    }
    *uri = answer;
    return DEVICE_OK;
}

int ONVIFDevice::SetVideoFormat(int format)
{
    ns2__VideoAnalogMode mode;
    const char* text;
    if (format == VIDEO_FORMAT_NTSC) {
        mode = ns2__VideoAnalogMode__NTSC;
        text = "NTSC";
    } else if (format == VIDEO_FORMAT_PAL) {
        mode = ns2__VideoAnalogMode__PAL;
        text = "PAL";
    } else {
        return DEVICE_ERR_SET_VIDEO_FORMAT;
    }

    Access access = Snapshot();
    OnvifExtensionClient client;
    GiveCredentials(client, access);
    _ns1__SetVideoFormat request;
    request.Mode = mode;
    if (access.extensionUrl.empty() || client.SetVideoFormat(access.extensionUrl.c_str(), request) != 0)
        return DEVICE_ERR_SET_VIDEO_FORMAT;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basicInfo.videoFormat = text;
    return DEVICE_OK;
}

int ONVIFDevice::GetVideoFormat(int* format)
{
    Access access = Snapshot();
    OnvifExtensionClient client;
    GiveCredentials(client, access);
    _ns1__GetVideoFormatResponse answer;
    if (access.extensionUrl.empty() || client.GetVideoFormat(access.extensionUrl.c_str(), answer) != 0)
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    if (answer.Mode == ns2__VideoAnalogMode__PAL)
        *format = VIDEO_FORMAT_PAL;
    else if (answer.Mode == ns2__VideoAnalogMode__NTSC)
        *format = VIDEO_FORMAT_NTSC;
    return DEVICE_OK;
}
