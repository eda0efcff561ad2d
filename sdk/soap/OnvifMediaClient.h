#pragma once

#include "SdkRecords.h"
#include "SoapContext.h"

#include <string>
#include <vector>

class MediaBindingProxy;

// The SDK's client of a camera's ONVIF media service.
class OnvifMediaClient : public orv::soap::ClientBase<MediaBindingProxy> {
public:
    // Out of line: only this client's source sees the generated proxy.
    OnvifMediaClient();
    ~OnvifMediaClient();

    // Empties profiles, then appends every returned profile in the answer's
    // order.
    int GetProfiles(const char* endpoint, std::vector<MediaProfile>* profiles);
    // Unicast RTP over RTSP for the profile; -2 when the answer has no URI.
    int GetStreamUri(const char* endpoint, const char* profileToken, std::string* uri);
};
