#pragma once

#include "SdkRecords.h"
#include "SoapContext.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DeviceBindingProxy;

// The SDK's client of a camera's ONVIF device service. Returns gSOAP's result
// code, or a small negative code when the answer lacks what the SDK needs.
// Takes and gives plain records; outputs are written only on success unless
// said otherwise.
class OnvifDeviceClient : public orv::soap::ClientBase<DeviceBindingProxy> {
public:
    // Out of line: only this client's source sees the generated proxy.
    OnvifDeviceClient();
    ~OnvifDeviceClient();

    // 0, gSOAP code, -2 no Capabilities, -3/-4/-5 no Device/Media/Imaging XAddr.
    int GetCapabilities(const char* endpoint, ServiceAddresses* out);
    int GetDeviceInformation(const char* endpoint, DeviceIdentity* out);
    // Copies the name into buffer (bufferSize bytes, cut if longer) whenever
    // the answer carried one, whatever the result.
    int GetHostname(const char* endpoint, char* buffer, size_t bufferSize);
    // The name the last GetHostname copied is the camera's text byte for
    // byte (TokenAsSent): it may be written back.
    bool HostnameAsSent() const;
    int SetHostname(const char* endpoint, const char* name);
    // Every interface of the answer, in its order.
    int GetNetworkInterfaces(const char* endpoint, std::vector<NetworkInterfaceRecord>* interfaces);
    // Change the interface CameraInterface picks for the camera reached at
    // cameraIp. -2 interfaces not read, -3 none reported, -4 that interface
    // has no token, -5 a static address whose mask is not a contiguous dotted
    // IPv4 mask (nothing sent then; with DHCP such a mask only leaves the
    // manual address out), -6 a token that is not the camera's own (a changed
    // one would name an interface the camera never gave; nothing sent).
    // SwitchToDhcp the same.
    int SetStaticAddress(const char* endpoint, const std::string& cameraIp, bool dhcp, std::string ip, std::string mask,
                         std::string gateway, bool* rebootNeeded);
    int SwitchToDhcp(const char* endpoint, const std::string& cameraIp, bool* rebootNeeded);
    // -2 when the answer has no non-empty first IPv4 gateway.
    int GetNetworkDefaultGateway(const char* endpoint, std::string* gateway);
    int SetNetworkDefaultGateway(const char* endpoint, const char* gateway);
    // Empty when the answer carried no DNS information.
    int GetDNS(const char* endpoint, std::optional<DnsInformation>* out);
    // The manual servers are sent as IPv4 addresses, in their order, and the
    // search domains as given.
    int SetDNS(const char* endpoint, bool fromDhcp, const std::vector<std::string>& manualServers,
               const std::vector<std::string>& searchDomains);
    int SetNTP(const char* endpoint, bool fromDhcp, const char* server);
    int SetSystemDateAndTime(const char* endpoint, const DateTimeSettings& settings);
    int SystemReboot(const char* endpoint);
    // -1 when the answer has no (or an empty) upload address.
    int StartFirmwareUpgrade(const char* endpoint, std::string* uploadUri, int64_t* uploadDelayMs);

private:
    bool m_hostnameAsSent = false;

    // What SetNetworkInterfaces sends besides the token: the interface and
    // its IPv4 enabled, DHCP as given, and the MTU and one manual address
    // when set.
    struct InterfaceChange {
        bool dhcp = true;
        std::optional<int> mtu;
        std::optional<std::string> address;
        int prefixLength = 0;
    };

    int ReadCameraInterface(const char* endpoint, const std::string& cameraIp, NetworkInterfaceRecord* nic);
    // The change, then the restart the camera asks for.
    int SendInterfaceChange(const char* endpoint, const std::string& token, const InterfaceChange& change,
                            bool* rebootNeeded);
};
