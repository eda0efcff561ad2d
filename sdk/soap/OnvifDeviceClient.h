#pragma once

#include "SdkRecords.h"
#include "SoapContext.h"
#include "soapDeviceBindingProxy.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The SDK's client of a camera's ONVIF device service. Returns gSOAP's result
// code, or a small negative code when the answer lacks what the SDK needs.
// Objects handed back inside generated responses live as long as the client.
class OnvifDeviceClient : public orv::soap::ClientBase<DeviceBindingProxy> {
public:
    // 0, gSOAP code, -2 no Capabilities, -3/-4/-5 no Device/Media/Imaging XAddr.
    int GetCapabilities(const char* endpoint, ServiceAddresses* out);
    int GetDeviceInformation(const char* endpoint, DeviceIdentity* out);
    // Copies the name into buffer (bufferSize bytes, cut if longer) whenever
    // the answer carried one, whatever the result.
    int GetHostname(const char* endpoint, char* buffer, size_t bufferSize);
    int SetHostname(const char* endpoint, const char* name);
    int GetNetworkInterfaces(const char* endpoint, _tds__GetNetworkInterfacesResponse& response);
    // -2 interfaces not read, -3 none reported, -4 first has no token.
    int SetStaticAddress(const char* endpoint, bool dhcp, std::string ip, std::string mask, std::string gateway,
                         bool* rebootNeeded);
    int SwitchToDhcp(const char* endpoint, bool* rebootNeeded);
    // -2 when the answer has no non-empty first IPv4 gateway.
    int GetNetworkDefaultGateway(const char* endpoint, std::string* gateway);
    int SetNetworkDefaultGateway(const char* endpoint, const char* gateway);
    int GetDNS(const char* endpoint, _tds__GetDNSResponse& response);
    int SetDNS(const char* endpoint, _tds__SetDNS& request);
    int SetNTP(const char* endpoint, bool fromDhcp, const char* server);
    int SetSystemDateAndTime(const char* endpoint, _tds__SetSystemDateAndTime& request,
                             _tds__SetSystemDateAndTimeResponse& response);
    int SystemReboot(const char* endpoint);
    // -1 when the answer has no (or an empty) upload address.
    int StartFirmwareUpgrade(const char* endpoint, std::string* uploadUri, int64_t* uploadDelayMs);

    // Bits set in a dotted IPv4 mask; text that is no address counts as 32.
    static int PrefixLength(const std::string& mask);

private:
    int ReadFirstInterface(const char* endpoint, _tds__GetNetworkInterfacesResponse& response,
                           tt__NetworkInterface** first);
    int SendInterfaceChange(const char* endpoint, const char* token, tt__NetworkInterfaceSetConfiguration* config,
                            bool* rebootNeeded);
};
