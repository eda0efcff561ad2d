/*
 * Lists the extension operations for the sweep test, each paired with the body it must produce.
 * ORV_SWEEP builds each entry by pasting the operation name into the generated request and
 * response types (_ns1__Op and _ns1__OpResponse) and into the proxy method name, and by turning
 * the name into a string for op. The sweep test sends the entries in list order and matches each
 * one to the request log by index, so each entry's position must match its place in the log.
 */
#pragma once

// The 42 extension operations, each sent with a default request object.

#include "soapExtensionBindingProxy.h"

#include <functional>
#include <vector>

namespace sdk_soap_test {

// One extension operation sent with a default request object, and the body
// that must result: the request element with its child, if any, holding the
// default (first enumeration value, 0, or an empty element for a pointer).
struct SweepCase {
    // Operation name as a string; it is also the local name of the request element under the ns1
    // prefix.
    const char* op;
    // Local name of the single child the request must carry, or nullptr when the request element
    // must be empty.
    const char* child;
    // Text expected inside child; an empty string when the default gives an empty element, for
    // example "NTSC" for Mode and "0" for Frequency.
    const char* text;
    // Builds a default request and response on its own stack and returns the proxy's return code,
    // so no state carries from one case to the next.
    std::function<int(ExtensionBindingProxy&)> call;
};

// The lambda captures nothing, so every entry is independent and the list can be rebuilt on each
// call.
#define ORV_SWEEP(Op, Child, Text)                                                                                     \
    SweepCase                                                                                                          \
    {                                                                                                                  \
#Op, Child, Text, [](ExtensionBindingProxy& p) {                                           \
            _ns1__##Op rq;                                                                         \
            _ns1__##Op##Response rs;                                                               \
            return p.Op(&rq, rs);                                                                  \
        }                           \
    }

// Holds 42 entries. ExtensionSweepBodiesAndAction asserts that count, so adding or removing an
// operation also means changing that assertion.
inline std::vector<SweepCase> AllExtensionOperations()
{
    return {
        ORV_SWEEP(GetCfgFile, nullptr, ""),
        ORV_SWEEP(GetServiceCapabilities, nullptr, ""),
        ORV_SWEEP(GetSubscriptions, nullptr, ""),
        ORV_SWEEP(GetGB28181Param, nullptr, ""),
        ORV_SWEEP(SetGB28181Param, "GB28181Param", ""),
        ORV_SWEEP(GetSDCardInfo, nullptr, ""),
        ORV_SWEEP(FormatSDCard, "FormatSDCardParam", ""),
        ORV_SWEEP(SetDefaults, "Defaults", "AutoExp"),
        ORV_SWEEP(GetVideoFormat, nullptr, ""),
        ORV_SWEEP(SetVideoFormat, "Mode", "NTSC"),
        ORV_SWEEP(GetVideoExtConfiguration, "ConfigurationToken", ""),
        ORV_SWEEP(SetVideoExtConfiguration, "Configuration", ""),
        ORV_SWEEP(GetVideoExtConfigurationOptions, "ConfigurationToken", ""),
        ORV_SWEEP(GetCameraSettings, "VideoSourceToken", ""),
        ORV_SWEEP(SetCameraSettings, "CameraSettings", ""),
        ORV_SWEEP(GetCameraOptions, "VideoSourceToken", ""),
        ORV_SWEEP(GetAlarmInputs, nullptr, ""),
        ORV_SWEEP(SetAlarmInputSettings, "AlarmInput", ""),
        ORV_SWEEP(GetAlarmInputOptions, "DigitalInputToken", ""),
        ORV_SWEEP(GetCSDParams, "VideoSourceToken", ""),
        ORV_SWEEP(SetCSDParams, "CSDParams", ""),
        ORV_SWEEP(GetCSDOptions, "VideoSourceToken", ""),
        ORV_SWEEP(GetVMDRegion, "token", ""),
        ORV_SWEEP(GetVMDRegions, nullptr, ""),
        ORV_SWEEP(SetVMDRegion, "VMDRegionParams", ""),
        ORV_SWEEP(GetVMDRegionOptions, "VideoSourceToken", ""),
        ORV_SWEEP(TriggerEvent, "NotificationMessage", ""),
        ORV_SWEEP(GetSnapshotConfiguration, nullptr, ""),
        ORV_SWEEP(SetSnapshotConfiguration, "Frequency", "0"),
        ORV_SWEEP(GetSnapshotConfigurationOptions, nullptr, ""),
        ORV_SWEEP(GetHTTPLiveStreaming, nullptr, ""),
        ORV_SWEEP(SetHTTPLiveStreaming, "HTTPLiveStreaming", "OFF"),
        ORV_SWEEP(SetSSH, "SSHStatus", "OFF"),
        ORV_SWEEP(SetH265, "H265Status", "OFF"),
        ORV_SWEEP(GetH265, nullptr, ""),
        ORV_SWEEP(SetMiniUP, "MiniUPStatus", "OFF"),
        ORV_SWEEP(GetSDCard, nullptr, ""),
        ORV_SWEEP(SetSDCard, "SDCardConfiguration", ""),
        ORV_SWEEP(GetSnmp, nullptr, ""),
        ORV_SWEEP(SetSnmp, "SnmpConfiguration", ""),
        ORV_SWEEP(GetPrivacy, nullptr, ""),
        ORV_SWEEP(SetPrivacy, "PrivacyConfiguration", ""),
    };
}

} // namespace sdk_soap_test
