#pragma once

#include "SdkRecords.h"
#include "SoapContext.h"

class ExtensionBindingProxy;

// The SDK's client of the maker's extension service.
class OnvifExtensionClient : public orv::soap::ClientBase<ExtensionBindingProxy> {
public:
    // Out of line: only this client's source sees the generated proxy.
    OnvifExtensionClient();
    ~OnvifExtensionClient();

    // True only for an answered query whose status code is 1 ("ON").
    bool GetH265(const char* endpoint);
    // The mode as the camera coded it, written on success.
    int GetVideoFormat(const char* endpoint, AnalogVideoMode* mode);
    int SetVideoFormat(const char* endpoint, AnalogVideoMode mode);
};
