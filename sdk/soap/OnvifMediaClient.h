#pragma once

#include "SoapContext.h"
#include "soapMediaBindingProxy.h"

#include <string>
#include <vector>

// The SDK's client of a camera's ONVIF media service.
class OnvifMediaClient : public orv::soap::ClientBase<MediaBindingProxy> {
public:
    // Empties profiles, then appends a copy of every returned profile in the
    // answer's order; their strings live as long as this client.
    int GetProfiles(const char* endpoint, std::vector<tt__Profile>& profiles);
    // Unicast RTP over RTSP for the profile; -2 when the answer has no URI.
    int GetStreamUri(const char* endpoint, const char* profileToken, std::string* uri);
};
