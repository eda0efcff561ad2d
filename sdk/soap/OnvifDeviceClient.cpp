#include "OnvifDeviceClient.h"

#include <arpa/inet.h>

#include <bitset>

namespace {

bool Present(const char* text) { return text && *text; }

} // namespace

int OnvifDeviceClient::GetCapabilities(const char* endpoint, ServiceAddresses* out)
{
    PrepareDefault(endpoint);
    _tds__GetCapabilities request;
    _tds__GetCapabilitiesResponse response;
    int rc = Checked(m_proxy->GetCapabilities(&request, response));
    if (rc != SOAP_OK)
        return rc;
    const tt__Capabilities* caps = response.Capabilities;
    if (!caps)
        return -2;
    if (!caps->Device || !Present(caps->Device->XAddr))
        return -3;
    out->deviceXAddr = caps->Device->XAddr;
    if (!caps->Media || !Present(caps->Media->XAddr))
        return -4;
    out->mediaXAddr = caps->Media->XAddr;
    if (!caps->Imaging || !Present(caps->Imaging->XAddr))
        return -5;
    out->imagingXAddr = caps->Imaging->XAddr;
    if (caps->Events && Present(caps->Events->XAddr))
        out->eventsXAddr = caps->Events->XAddr;
    if (caps->PTZ && Present(caps->PTZ->XAddr))
        out->ptzXAddr = caps->PTZ->XAddr;
    if (caps->Analytics && Present(caps->Analytics->XAddr))
        out->analyticsXAddr = caps->Analytics->XAddr;
    return 0;
}

int OnvifDeviceClient::GetDeviceInformation(const char* endpoint, DeviceIdentity* out)
{
    PrepareDefault(endpoint);
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse response;
    int rc = Checked(m_proxy->GetDeviceInformation(&request, response));
    if (rc != SOAP_OK)
        return rc;
    if (response.Model)
        out->model = response.Model;
    if (response.FirmwareVersion)
        out->firmwareVersion = response.FirmwareVersion;
    if (response.Manufacturer)
        out->manufacturer = response.Manufacturer;
    if (response.SerialNumber)
        out->serialNumber = response.SerialNumber;
    if (response.HardwareId)
        out->hardwareId = response.HardwareId;
    return 0;
}

int OnvifDeviceClient::GetHostname(const char* endpoint, char* buffer, size_t bufferSize)
{
    PrepareDefault(endpoint);
    _tds__GetHostname request;
    _tds__GetHostnameResponse response;
    int rc = Checked(m_proxy->GetHostname(&request, response));
    if (response.HostnameInformation && response.HostnameInformation->Name)
        orv::soap::CopyBounded(buffer, bufferSize, response.HostnameInformation->Name);
    return rc;
}

int OnvifDeviceClient::SetHostname(const char* endpoint, const char* name)
{
    PrepareDefault(endpoint);
    _tds__SetHostname request;
    request.Name = const_cast<char*>(name);
    _tds__SetHostnameResponse response;
    return Checked(m_proxy->SetHostname(&request, response));
}

int OnvifDeviceClient::GetNetworkInterfaces(const char* endpoint, _tds__GetNetworkInterfacesResponse& response)
{
    PrepareDefault(endpoint);
    _tds__GetNetworkInterfaces request;
    return Checked(m_proxy->GetNetworkInterfaces(&request, response));
}

int OnvifDeviceClient::PrefixLength(const std::string& mask)
{
    in_addr addr{};
    uint32_t bits = 0xFFFFFFFFu;
    if (inet_pton(AF_INET, mask.c_str(), &addr) == 1)
        bits = ntohl(addr.s_addr);
    return static_cast<int>(std::bitset<32>(bits).count());
}

int OnvifDeviceClient::ReadFirstInterface(const char* endpoint, _tds__GetNetworkInterfacesResponse& response,
                                          tt__NetworkInterface** first)
{
    if (GetNetworkInterfaces(endpoint, response) != SOAP_OK)
        return -2;
    if (response.__sizeNetworkInterfaces <= 0 || !response.NetworkInterfaces)
        return -3;
    *first = response.NetworkInterfaces[0];
    if (!*first || !(*first)->token)
        return -4;
    return 0;
}

int OnvifDeviceClient::SendInterfaceChange(const char* endpoint, const char* token,
                                           tt__NetworkInterfaceSetConfiguration* config, bool* rebootNeeded)
{
    PrepareDefault(endpoint);
    _tds__SetNetworkInterfaces request;
    request.InterfaceToken = const_cast<char*>(token);
    request.NetworkInterface = config;
    _tds__SetNetworkInterfacesResponse response;
    int rc = Checked(m_proxy->SetNetworkInterfaces(&request, response));
    if (rc != SOAP_OK)
        return rc;
    if (rebootNeeded)
        *rebootNeeded = response.RebootNeeded;
    if (response.RebootNeeded)
        SystemReboot(endpoint); // the camera restarts either way; its answer does not matter
    return 0;
}

int OnvifDeviceClient::SetStaticAddress(const char* endpoint, bool dhcp, std::string ip, std::string mask,
                                        std::string gateway, bool* rebootNeeded)
{
    _tds__GetNetworkInterfacesResponse interfaces;
    tt__NetworkInterface* first = nullptr;
    if (int rc = ReadFirstInterface(endpoint, interfaces, &first))
        return rc;

    if (!dhcp && gateway != "0.0.0.0") {
        if (int rc = SetNetworkDefaultGateway(endpoint, gateway.c_str()))
            return rc;
    }

    bool enabled = true;
    bool useDhcp = dhcp;
    int mtu = 0;
    tt__PrefixedIPv4Address address;
    address.Address = const_cast<char*>(ip.c_str());
    address.PrefixLength = PrefixLength(mask);
    tt__PrefixedIPv4Address* manual[] = {&address};

    tt__IPv4NetworkInterfaceSetConfiguration ipv4;
    ipv4.Enabled = &enabled;
    ipv4.__sizeManual = 1;
    ipv4.Manual = manual;
    ipv4.DHCP = &useDhcp;

    tt__NetworkInterfaceSetConfiguration config;
    config.Enabled = &enabled;
    if (first->Info && first->Info->MTU) {
        mtu = *first->Info->MTU;
        config.MTU = &mtu;
    }
    config.IPv4 = &ipv4;
    return SendInterfaceChange(endpoint, first->token, &config, rebootNeeded);
}

int OnvifDeviceClient::SwitchToDhcp(const char* endpoint, bool* rebootNeeded)
{
    _tds__GetNetworkInterfacesResponse interfaces;
    tt__NetworkInterface* first = nullptr;
    if (int rc = ReadFirstInterface(endpoint, interfaces, &first))
        return rc;
    if (first->IPv4 && first->IPv4->Config && first->IPv4->Config->DHCP)
        return 0;

    bool enabled = true;
    bool useDhcp = true;
    tt__IPv4NetworkInterfaceSetConfiguration ipv4;
    ipv4.Enabled = &enabled;
    ipv4.DHCP = &useDhcp;
    tt__NetworkInterfaceSetConfiguration config;
    config.Enabled = &enabled;
    config.IPv4 = &ipv4;
    return SendInterfaceChange(endpoint, first->token, &config, rebootNeeded);
}

int OnvifDeviceClient::GetNetworkDefaultGateway(const char* endpoint, std::string* gateway)
{
    PrepareDefault(endpoint);
    _tds__GetNetworkDefaultGateway request;
    _tds__GetNetworkDefaultGatewayResponse response;
    int rc = Checked(m_proxy->GetNetworkDefaultGateway(&request, response));
    if (rc != SOAP_OK)
        return rc;
    const tt__NetworkGateway* gw = response.NetworkGateway;
    if (!gw || gw->__sizeIPv4Address <= 0 || !gw->IPv4Address || !Present(gw->IPv4Address[0]))
        return -2;
    *gateway = gw->IPv4Address[0];
    return 0;
}

int OnvifDeviceClient::SetNetworkDefaultGateway(const char* endpoint, const char* gateway)
{
    PrepareDefault(endpoint);
    char* addresses[] = {const_cast<char*>(gateway ? gateway : "")};
    _tds__SetNetworkDefaultGateway request;
    request.__sizeIPv4Address = 1;
    request.IPv4Address = addresses;
    _tds__SetNetworkDefaultGatewayResponse response;
    return Checked(m_proxy->SetNetworkDefaultGateway(&request, response));
}

int OnvifDeviceClient::GetDNS(const char* endpoint, _tds__GetDNSResponse& response)
{
    PrepareDefault(endpoint);
    _tds__GetDNS request;
    return Checked(m_proxy->GetDNS(&request, response));
}

int OnvifDeviceClient::SetDNS(const char* endpoint, _tds__SetDNS& request)
{
    PrepareDefault(endpoint);
    _tds__SetDNSResponse response;
    return Checked(m_proxy->SetDNS(&request, response));
}

int OnvifDeviceClient::SetNTP(const char* endpoint, bool fromDhcp, const char* server)
{
    PrepareDefault(endpoint);
    tt__NetworkHost host;
    host.Type = tt__NetworkHostType__IPv4;
    host.IPv4Address = const_cast<char*>(server ? server : "");
    tt__NetworkHost* hosts[] = {&host};
    _tds__SetNTP request;
    request.FromDHCP = fromDhcp;
    if (!fromDhcp) {
        request.__sizeNTPManual = 1;
        request.NTPManual = hosts;
    }
    _tds__SetNTPResponse response;
    return Checked(m_proxy->SetNTP(&request, response));
}

int OnvifDeviceClient::SetSystemDateAndTime(const char* endpoint, _tds__SetSystemDateAndTime& request,
                                            _tds__SetSystemDateAndTimeResponse& response)
{
    PrepareDefault(endpoint);
    return Checked(m_proxy->SetSystemDateAndTime(&request, response));
}

int OnvifDeviceClient::SystemReboot(const char* endpoint)
{
    PrepareDefault(endpoint);
    _tds__SystemReboot request;
    _tds__SystemRebootResponse response;
    return Checked(m_proxy->SystemReboot(&request, response));
}

int OnvifDeviceClient::StartFirmwareUpgrade(const char* endpoint, std::string* uploadUri, int64_t* uploadDelayMs)
{
    PrepareDefault(endpoint);
    _tds__StartFirmwareUpgrade request;
    _tds__StartFirmwareUpgradeResponse response;
    int rc = Checked(m_proxy->StartFirmwareUpgrade(&request, response));
    if (rc != SOAP_OK)
        return rc;
    if (!Present(response.UploadUri))
        return -1;
    *uploadUri = response.UploadUri;
    *uploadDelayMs = response.UploadDelay;
    return 0;
}
