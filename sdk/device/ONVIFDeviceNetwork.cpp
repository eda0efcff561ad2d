// Network interface, default gateway, DNS, time zone and NTP of the camera.
#include "ONVIFDevice.h"

#include "OnvifDeviceClient.h"
#include "ServiceUrl.h"

#include <vector>

using orv::device::DefaultDeviceServiceUrl;
using orv::device::MaskOfPrefixLength;
using orv::device::OnDeviceHost;

int ONVIFDevice::GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway)
{
    Access access = Snapshot();
    OnvifDeviceClient client;
    GiveCredentials(client, access);
    _tds__GetNetworkInterfacesResponse answer;
    // Before a login there is no address to ask.
    int rc = access.deviceXAddr.empty() ? -1 : client.GetNetworkInterfaces(access.deviceXAddr.c_str(), answer);
    if (rc != 0 || answer.__sizeNetworkInterfaces <= 0) {
        // A refresh keeps a usable address.
        *ip = access.ip;
        return DEVICE_ERR_GET_NETWORK;
    }
    const tt__NetworkInterface* first = answer.NetworkInterfaces ? answer.NetworkInterfaces[0] : nullptr;
    if (!first || !first->IPv4 || !first->IPv4->Config)
        return DEVICE_ERR_GET_NETWORK;

    const tt__IPv4Configuration* config = first->IPv4->Config;
    if (config->DHCP) {
        *dhcp = true;
        if (const tt__PrefixedIPv4Address* leased = config->FromDHCP) {
            *ip = leased->Address ? leased->Address : "";
            std::string text = MaskOfPrefixLength(leased->PrefixLength);
            if (text.empty())
                return DEVICE_ERR_GET_NETWORK;
            *mask = text;
        }
    } else {
        *dhcp = false;
        const tt__PrefixedIPv4Address* manual =
            config->__sizeManual > 0 && config->Manual ? config->Manual[0] : nullptr;
        if (!manual || !manual->Address)
            return DEVICE_ERR_GET_NETWORK;
        *ip = manual->Address;
        std::string text = MaskOfPrefixLength(manual->PrefixLength);
        if (text.empty())
            return DEVICE_ERR_GET_NETWORK;
        *mask = text;
    }

    std::string router;
    if (client.GetNetworkDefaultGateway(access.deviceXAddr.c_str(), &router) != 0)
        return DEVICE_ERR_GET_NETWORK;
    *gateway = router;
    return DEVICE_OK;
}

void ONVIFDevice::RecordNetworkChange(bool dhcp, const std::string& ip, const std::string& mask,
                                      const std::string& gateway)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = true;
    if (!ip.empty()) {
        m_network.ip = ip;
        m_ip = ip;
    }
    if (!mask.empty())
        m_network.mask = mask;
    if (!gateway.empty())
        m_network.gateway = gateway;
    m_network.dhcp = dhcp;
    // The next capabilities request goes to the new address, on the port and
    // path the camera served before: its restart moves only the address.
    std::string moved = OnDeviceHost(m_deviceServiceUrl, m_ip);
    m_deviceServiceUrl = moved.empty() ? DefaultDeviceServiceUrl(m_ip) : moved;
}

int ONVIFDevice::SetNetwork(const std::string& localIp, bool dhcp, std::string ip, std::string mask,
                            std::string gateway, bool* rebootNeeded)
{
    if (m_multicastMode) {
        if (AssignAddressByMulticast(localIp, dhcp, ip, mask, gateway, rebootNeeded) != 0)
            return DEVICE_ERR_SET_NETWORK;
    } else {
        if (!m_loggedIn)
            return DEVICE_ERR_NOT_LOGGED_IN;
        Access access = Snapshot();
        OnvifDeviceClient client;
        GiveCredentials(client, access);
        if (client.SetStaticAddress(access.deviceXAddr.c_str(), dhcp, ip, mask, gateway, rebootNeeded) != 0)
            return DEVICE_ERR_SET_NETWORK;
    }
    RecordNetworkChange(dhcp, ip, mask, gateway);
    return DEVICE_OK;
}

int ONVIFDevice::EnableDHCP(bool dhcp, const std::string& localIp)
{
    bool rebootNeeded = false;
    if (m_multicastMode) {
        if (AssignAddressByMulticast(localIp, dhcp, "", "", "", &rebootNeeded) != 0)
            return DEVICE_ERR_ENABLE_DHCP;
    } else {
        if (!m_loggedIn)
            return DEVICE_ERR_NOT_LOGGED_IN;
        Access access = Snapshot();
        OnvifDeviceClient client;
        GiveCredentials(client, access);
        // Turns DHCP on whatever dhcp says.
        if (client.SwitchToDhcp(access.deviceXAddr.c_str(), &rebootNeeded) != 0)
            return DEVICE_ERR_ENABLE_DHCP;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = true;
    m_network.dhcp = true;
    return DEVICE_OK;
}

int ONVIFDevice::GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2)
{
    Access access = Snapshot();
    OnvifDeviceClient client;
    GiveCredentials(client, access);
    _tds__GetDNSResponse answer;
    if (access.deviceXAddr.empty() || client.GetDNS(access.deviceXAddr.c_str(), answer) != 0)
        return DEVICE_ERR_GET_DNS;
    const tt__DNSInformation* info = answer.DNSInformation;
    if (!info)
        return DEVICE_OK;

    auto address = [](const tt__IPAddress* entry) -> std::string {
        return entry && entry->IPv4Address ? entry->IPv4Address : "";
    };
    *fromDhcp = info->FromDHCP;
    int count = info->FromDHCP ? info->__sizeDNSFromDHCP : info->__sizeDNSManual;
    tt__IPAddress** entries = info->FromDHCP ? info->DNSFromDHCP : info->DNSManual;
    if (!entries || count <= 0)
        return DEVICE_OK;
    // Servers the camera got by DHCP are copied only when there are one or
    // two of them; manual ones always give the first two.
    if (info->FromDHCP && count > 2)
        return DEVICE_OK;
    *dns1 = address(entries[0]);
    if (count >= 2)
        *dns2 = address(entries[1]);
    return DEVICE_OK;
}

int ONVIFDevice::SetDNS(bool fromDhcp, std::string dns1, std::string dns2)
{
    Access access = Snapshot();
    OnvifDeviceClient client;
    GiveCredentials(client, access);

    std::vector<tt__IPAddress> servers;
    for (const std::string* text : {&dns1, &dns2}) {
        if (fromDhcp || text->empty())
            continue;
        tt__IPAddress entry;
        entry.Type = tt__IPType__IPv4;
        entry.IPv4Address = const_cast<char*>(text->c_str());
        servers.push_back(entry);
    }
    std::vector<tt__IPAddress*> manual;
    for (tt__IPAddress& entry : servers)
        manual.push_back(&entry);

    _tds__SetDNS request;
    request.FromDHCP = fromDhcp;
    request.__sizeDNSManual = static_cast<int>(manual.size());
    request.DNSManual = manual.empty() ? nullptr : manual.data();
    if (access.deviceXAddr.empty() || client.SetDNS(access.deviceXAddr.c_str(), request) != 0)
        return DEVICE_ERR_SET_DNS;

    std::lock_guard<std::mutex> lock(m_mutex);
    m_network.dnsFromDhcp = fromDhcp;
    if (!dns1.empty())
        m_network.dns1 = dns1;
    if (!dns2.empty())
        m_network.dns2 = dns2;
    return DEVICE_OK;
}

int ONVIFDevice::SetTimeSettings(std::string timeZone, int dateTimeType, bool daylightSavings)
{
    Access access = Snapshot();
    OnvifDeviceClient client;
    GiveCredentials(client, access);
    tt__TimeZone zone;
    zone.TZ = const_cast<char*>(timeZone.c_str());
    _tds__SetSystemDateAndTime request;
    request.DateTimeType = dateTimeType == 1 ? tt__SetDateTimeType__NTP : tt__SetDateTimeType__Manual;
    request.DaylightSavings = daylightSavings;
    request.TimeZone = &zone;
    _tds__SetSystemDateAndTimeResponse answer;
    if (access.deviceXAddr.empty() || client.SetSystemDateAndTime(access.deviceXAddr.c_str(), request, answer) != 0)
        return DEVICE_ERR_SET_TIME;
    return DEVICE_OK;
}

int ONVIFDevice::SetNTP(bool fromDhcp, const char* server)
{
    try {
        Access access = Snapshot();
        OnvifDeviceClient client;
        GiveCredentials(client, access);
        if (access.deviceXAddr.empty() || client.SetNTP(access.deviceXAddr.c_str(), fromDhcp, server) != 0)
            return DEVICE_ERR_SET_NTP;
        return DEVICE_OK;
    } catch (...) {
        return DEVICE_ERR_SET_NTP;
    }
}
