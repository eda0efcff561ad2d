#pragma once

#include "SoapContext.h"
#include "soapExtensionBindingProxy.h"

// The SDK's client of the maker's extension service.
class OnvifExtensionClient : public orv::soap::ClientBase<ExtensionBindingProxy> {
public:
    // True only for an answered query whose status code is 1 ("ON").
    bool GetH265(const char* endpoint);
    int GetVideoFormat(const char* endpoint, _ns1__GetVideoFormatResponse& response);
    int SetVideoFormat(const char* endpoint, _ns1__SetVideoFormat& request);
};
