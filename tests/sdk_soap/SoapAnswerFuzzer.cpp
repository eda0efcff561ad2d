// Any bytes as the HTTP answer to the SDK's requests: the proxies and the
// client wrappers must return a code, never crash. Nothing touches a network:
// the context's transport callbacks are replaced by the fuzz input.
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "soapDeviceBindingProxy.h"
#include "soapExtensionBindingProxy.h"
#include "soapMediaBindingProxy.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The fuzz bytes after the selector byte, with pos as the read offset that FakeRecv advances.
struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// The transport callbacks reach the input through this global, so there is one answer per run.
Input g_input;

// Connecting, sending, shutting down and closing all succeed at once, so only the bytes handed to
// FakeRecv decide how a call ends.
SOAP_SOCKET FakeOpen(struct soap*, const char*, const char*, int) { return 3; }
int FakeClose(struct soap*) { return SOAP_OK; }
int FakeCloseSocket(struct soap*, SOAP_SOCKET) { return SOAP_OK; }
int FakeShutdown(struct soap*, SOAP_SOCKET, int) { return SOAP_OK; }
int FakeSend(struct soap*, const char*, size_t) { return SOAP_OK; }

// Each read gets as many bytes as gSOAP asks for, up to what is left. Once the input is used up it
// returns 0, which gSOAP takes as the end of the stream.
size_t FakeRecv(struct soap*, char* buf, size_t len)
{
    size_t n = std::min(len, g_input.size - g_input.pos);
    std::memcpy(buf, g_input.data + g_input.pos, n);
    g_input.pos += n;
    return n;
}

// Replaces all six transport callbacks of the proxy's context, and Ready calls it only after
// setting the credentials.
void Offline(struct soap* ctx)
{
    ctx->fopen = FakeOpen;
    ctx->fclose = FakeClose;
    ctx->fclosesocket = FakeCloseSocket;
    ctx->fshutdownsocket = FakeShutdown;
    ctx->fsend = FakeSend;
    ctx->frecv = FakeRecv;
}

const char kUrl[] = "http://192.0.2.10/onvif/service";

// Setting the credentials makes the clients build security tokens, so the request path with a
// token is run too.
template <class Client>
Client& Ready(Client& c)
{
    c.SetUserName("admin");
    c.SetPassword("admin");
    Offline(c.proxy());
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
    // The selector picks an operation, so a byte of 200 gives 200 % 14 = 4, which is
    // GetDeviceInformation. Cases 1, 6, 9 and 12 make several requests that read in turn from the
    // same input, so later requests see whatever the earlier ones left unread.
    switch (which % 14) {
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
        Ready(c).SetStaticAddress(kUrl, false, "192.0.2.10", "255.255.255.0", "192.0.2.1", &reboot);
        break;
    }
    case 2: {
        OnvifDeviceClient c;
        bool reboot = false;
        Ready(c).SwitchToDhcp(kUrl, &reboot);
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
        // This second request on the same client reads from where GetDNS stopped.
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
    // The default case takes remainder 13.
    default: Raw<_ns1__GetGB28181Param, _ns1__GetGB28181ParamResponse>(&ExtensionBindingProxy::GetGB28181Param); break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An empty input has no selector byte, so nothing runs.
    if (size == 0)
        return 0;
    // Byte 0 is the selector and the rest is the answer, with pos reset to 0 on every run.
    g_input = {data + 1, size - 1, 0};
    Run(data[0]);
    return 0;
}
