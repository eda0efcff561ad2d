// Any bytes as the HTTP answer to the SDK's requests: the proxies and the
// client wrappers must return a code, never crash. Nothing touches a network:
// the context's transport callbacks are replaced by the fuzz input.
//
// Byte 0 picks the operation (its low 7 bits modulo 15) and the size of the
// reads the answer comes in (those bits divided by 15, modulo 8: 0 as much as
// gSOAP asks for, else 1 to 7 bytes, so that every split of chunk headers,
// sequences and the XML declaration is reached). With its high bit set, bytes 1
// to 3 expand the rest, so that small inputs reach the answer, depth and
// occurrence limits: the first (byte 2) bytes are a unit repeated
// 2^(byte 1 % 21) times (at most kMaxExpanded bytes in all), put into the
// remaining text at (byte 3)/256 of its length.
#include "OfflineTransport.h"
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "soapDeviceBindingProxy.h"
#include "soapExtensionBindingProxy.h"
#include "soapMediaBindingProxy.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Twice the SDK's answer limit: enough to cross it.
constexpr size_t kMaxExpanded = 2 * 1024 * 1024;

std::string Expand(const uint8_t* data, size_t size)
{
    if (size < 3)
        return std::string(reinterpret_cast<const char*>(data), size);
    size_t repeat = size_t(1) << (data[0] % 21);
    size_t unitLength = std::min<size_t>(data[1], size - 3);
    std::string unit(reinterpret_cast<const char*>(data) + 3, unitLength);
    std::string rest(reinterpret_cast<const char*>(data) + 3 + unitLength, size - 3 - unitLength);
    if (!unit.empty())
        repeat = std::min(repeat, kMaxExpanded / unit.size());
    size_t at = rest.size() * data[2] / 256;
    std::string out = rest.substr(0, at);
    out.reserve(rest.size() + unit.size() * repeat);
    for (size_t i = 0; i < repeat && !unit.empty(); ++i)
        out += unit;
    out += rest.substr(at);
    return out;
}

const char kUrl[] = "http://192.0.2.10/onvif/service";

template <class Client>
Client& Ready(Client& c)
{
    c.SetUserName("admin");
    c.SetPassword("admin");
    sdk_soap_test::UseOfflineTransport(c.proxy());
    return c;
}

// An extension operation straight through the proxy.
template <class Request, class Response>
void Raw(int (ExtensionBindingProxy::*call)(Request*, Response&))
{
    OnvifExtensionClient c;
    Ready(c).Prepare(kUrl, 2, 2, 5);
    Request rq;
    Response rs;
    (c.proxy()->*call)(&rq, rs);
}

void Run(uint8_t which)
{
    switch (which % 15) {
    case 0: {
        OnvifDeviceClient c;
        ServiceAddresses a;
        Ready(c).GetCapabilities(kUrl, &a);
        break;
    }
    case 1: {
        OnvifDeviceClient c;
        bool reboot = false;
        // Up to four requests read in turn from the same input.
        Ready(c).SetStaticAddress(kUrl, "192.0.2.10", false, "192.0.2.10", "255.255.255.0", "192.0.2.1", &reboot);
        break;
    }
    case 2: {
        OnvifDeviceClient c;
        bool reboot = false;
        Ready(c).SwitchToDhcp(kUrl, "192.0.2.10", &reboot);
        break;
    }
    case 3: {
        OnvifDeviceClient c;
        std::string uri;
        int64_t delay = 0;
        Ready(c).StartFirmwareUpgrade(kUrl, &uri, &delay);
        break;
    }
    case 4: {
        OnvifDeviceClient c;
        DeviceIdentity id;
        Ready(c).GetDeviceInformation(kUrl, &id);
        break;
    }
    case 5: {
        OnvifDeviceClient c;
        char name[16];
        Ready(c).GetHostname(kUrl, name, sizeof name);
        break;
    }
    case 6: {
        OnvifDeviceClient c;
        std::optional<DnsInformation> dns;
        std::string gw;
        Ready(c).GetDNS(kUrl, &dns);
        c.GetNetworkDefaultGateway(kUrl, &gw);
        break;
    }
    case 7: {
        OnvifMediaClient c;
        std::vector<MediaProfile> profiles;
        Ready(c).GetProfiles(kUrl, &profiles);
        break;
    }
    case 8: {
        OnvifMediaClient c;
        std::string uri;
        Ready(c).GetStreamUri(kUrl, "Profile_1", &uri);
        break;
    }
    case 9: {
        OnvifExtensionClient c;
        AnalogVideoMode mode;
        Ready(c).GetH265(kUrl);
        c.GetVideoFormat(kUrl, &mode);
        break;
    }
    case 10:
        Raw<_ns1__GetCameraOptions, _ns1__GetCameraOptionsResponse>(&ExtensionBindingProxy::GetCameraOptions);
        break;
    case 11:
        Raw<_ns1__GetCameraSettings, _ns1__GetCameraSettingsResponse>(&ExtensionBindingProxy::GetCameraSettings);
        break;
    case 12:
        Raw<_ns1__GetVMDRegions, _ns1__GetVMDRegionsResponse>(&ExtensionBindingProxy::GetVMDRegions);
        Raw<_ns1__GetSubscriptions, _ns1__GetSubscriptionsResponse>(&ExtensionBindingProxy::GetSubscriptions);
        break;
    case 13: Raw<_ns1__GetGB28181Param, _ns1__GetGB28181ParamResponse>(&ExtensionBindingProxy::GetGB28181Param); break;
    default: // open content, kept as a tree of nodes
        Raw<_ns1__GetAlarmInputs, _ns1__GetAlarmInputsResponse>(&ExtensionBindingProxy::GetAlarmInputs);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    std::string expanded;
    const size_t readSize = static_cast<size_t>((data[0] & 0x7f) / 15 % 8);
    if (data[0] & 0x80) {
        expanded = Expand(data + 1, size - 1);
        sdk_soap_test::g_offlineAnswer = {expanded, 0, readSize};
    } else {
        sdk_soap_test::g_offlineAnswer = {std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1), 0,
                                          readSize};
    }
    Run(data[0] & 0x7f);
    return 0;
}
