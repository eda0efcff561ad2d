// Network interface, default gateway, DNS, time zone and NTP of the camera.
#include "ONVIFDevice.h"

#include "CameraInterface.h"
#include "OnvifDeviceClient.h"
#include "ServiceUrl.h"

#include <arpa/inet.h>

#include <cstdio>
#include <optional>
#include <vector>

using orv::device::DefaultDeviceServiceUrl;
using orv::device::MaskOfPrefixLength;
using orv::device::OnDeviceHost;

namespace {

// Result of OnvifDeviceClient::SetStaticAddress and SwitchToDhcp for an
// interface token that is not the camera's own.
constexpr int kTokenNotAsSent = -6;

bool IsIPv4Text(const std::string& text)
{
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

// A network change that failed because the camera's token could not be sent
// as the camera gave it says so: the camera itself refused nothing.
int NetworkChangeResult(int rc, const std::string& ip)
{
    if (rc == kTokenNotAsSent)
        std::fprintf(stderr,
                     "camvane: %s: the camera's interface token did not arrive as the camera holds it; "
                     "no change sent\n",
                     ip.c_str());
    return rc;
}

// The address and mask of the interface's IPv4 configuration into the
// outputs; false when it has none, or no usable address or prefix length.
// A DHCP configuration without a leased address gives dhcp alone.
bool ReadAddress(const NetworkInterfaceRecord& nic, bool* dhcp, std::string* ip, std::string* mask)
{
    if (!nic.ipv4)
        return false;
    const IPv4Settings& config = *nic.ipv4;
    *dhcp = config.dhcp;
    const PrefixedIPv4* address = nullptr;
    if (config.dhcp) {
        if (!config.fromDhcp)
            return true;
        address = &*config.fromDhcp;
    } else {
        if (config.manual.empty())
            return false;
        address = &config.manual[0];
    }
    // A text that is no address is refused as a missing one is: it would be
    // shown, and later asked, as the camera's.
    if (!address->address || !IsIPv4Text(*address->address))
        return false;
    *ip = *address->address;
    const int prefixLength = address->prefixLength;
    std::string text = MaskOfPrefixLength(prefixLength);
    if (text.empty())
        return false;
    *mask = text;
    return true;
}

} // namespace

int ONVIFDevice::GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway)
{
    OperationLock operation(m_operationMutex);
    bool answered = false;
    int rc = Ask<OnvifDeviceClient>(
        &Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at, const Access& access) {
            std::vector<NetworkInterfaceRecord> interfaces;
            answered = client.GetNetworkInterfaces(at, &interfaces) == 0 && !interfaces.empty();
            // The interface shown is the one a change would go to.
            const NetworkInterfaceRecord* nic = answered ? CameraInterface(interfaces, access.ip) : nullptr;
            if (!nic || !ReadAddress(*nic, dhcp, ip, mask))
                return DEVICE_ERR_GET_NETWORK;
            std::string read;
            if (client.GetNetworkDefaultGateway(at, &read) != 0 || !IsIPv4Text(read))
                return DEVICE_ERR_GET_NETWORK;
            *gateway = read;
            return DEVICE_OK;
        });
    // A refresh keeps a usable address.
    if (!answered)
        *ip = GetIP();
    return rc == DEVICE_OK ? DEVICE_OK : DEVICE_ERR_GET_NETWORK;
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
    OperationLock operation(m_operationMutex);
    if (m_multicastMode) {
        if (AssignAddressByMulticast(localIp, dhcp, ip, mask, gateway, rebootNeeded) != 0)
            return DEVICE_ERR_SET_NETWORK;
    } else {
        if (!m_loggedIn)
            return DEVICE_ERR_NOT_LOGGED_IN;
        if (Ask<OnvifDeviceClient>(
                &Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at, const Access& access) {
                    return NetworkChangeResult(
                        client.SetStaticAddress(at, access.ip, dhcp, ip, mask, gateway, rebootNeeded), access.ip);
                }) != 0)
            return DEVICE_ERR_SET_NETWORK;
    }
    RecordNetworkChange(dhcp, ip, mask, gateway);
    return DEVICE_OK;
}

int ONVIFDevice::SetNetworkUnlessStopped(const std::string& localIp, bool dhcp, std::string ip, std::string mask,
                                         std::string gateway, bool* rebootNeeded, std::function<bool()> stopAsked)
{
    return UnlessStopped(std::move(stopAsked), [&] {
        return SetNetwork(localIp, dhcp, std::move(ip), std::move(mask), std::move(gateway), rebootNeeded);
    });
}

int ONVIFDevice::EnableDHCP(bool dhcp, const std::string& localIp)
{
    OperationLock operation(m_operationMutex);
    bool rebootNeeded = false;
    if (m_multicastMode) {
        if (AssignAddressByMulticast(localIp, dhcp, "", "", "", &rebootNeeded) != 0)
            return DEVICE_ERR_ENABLE_DHCP;
    } else {
        if (!m_loggedIn)
            return DEVICE_ERR_NOT_LOGGED_IN;
        // Turns DHCP on whatever dhcp says.
        if (Ask<OnvifDeviceClient>(
                &Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at, const Access& access) {
                    return NetworkChangeResult(client.SwitchToDhcp(at, access.ip, &rebootNeeded), access.ip);
                }) != 0)
            return DEVICE_ERR_ENABLE_DHCP;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = true;
    m_network.dhcp = true;
    return DEVICE_OK;
}

int ONVIFDevice::GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2)
{
    OperationLock operation(m_operationMutex);
    std::optional<DnsInformation> info;
    if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
            return client.GetDNS(at, &info);
        }) != 0)
        return DEVICE_ERR_GET_DNS;
    if (!info)
        return DEVICE_OK;

    *fromDhcp = info->fromDhcp;
    const std::vector<std::string>& servers = info->fromDhcp ? info->fromDhcpServers : info->manualServers;
    // Servers the camera got by DHCP are copied only when there are one or
    // two of them; manual ones always give the first two.
    if (servers.empty() || (info->fromDhcp && servers.size() > 2))
        return DEVICE_OK;
    *dns1 = servers[0];
    if (servers.size() >= 2)
        *dns2 = servers[1];
    return DEVICE_OK;
}

int ONVIFDevice::SetDNS(bool fromDhcp, std::string dns1, std::string dns2)
{
    OperationLock operation(m_operationMutex);
    std::vector<std::string> manual;
    for (const std::string* text : {&dns1, &dns2}) {
        if (!fromDhcp && !text->empty())
            manual.push_back(*text);
    }
    // The search domains go back as the camera holds them: the user changes
    // only the servers. Ones that cannot be sent as held fail the change.
    if (Ask<OnvifDeviceClient>(
            &Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at, const Access& access) -> int {
                std::optional<DnsInformation> held;
                if (int rc = client.GetDNS(at, &held)) {
                    std::fprintf(stderr,
                                 "camvane: %s: the camera's DNS settings could not be read (error %d); no DNS "
                                 "change sent\n",
                                 access.ip.c_str(), rc);
                    return DEVICE_ERR_SET_DNS;
                }
                if (held && !held->searchDomainsAsSent) {
                    std::fprintf(stderr,
                                 "camvane: %s: the camera's DNS search domain did not arrive as the camera holds "
                                 "it; no DNS change sent\n",
                                 access.ip.c_str());
                    return DEVICE_ERR_SET_DNS;
                }
                return client.SetDNS(at, fromDhcp, manual, held ? held->searchDomains : std::vector<std::string>{});
            }) != 0)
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
    OperationLock operation(m_operationMutex);
    DateTimeSettings settings;
    settings.ntp = dateTimeType == 1;
    settings.daylightSavings = daylightSavings;
    settings.timeZone = timeZone;
    if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
            return client.SetSystemDateAndTime(at, settings);
        }) != 0)
        return DEVICE_ERR_SET_TIME;
    return DEVICE_OK;
}

int ONVIFDevice::SetNTP(bool fromDhcp, const char* server)
{
    OperationLock operation(m_operationMutex);
    try {
        if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
                return client.SetNTP(at, fromDhcp, server);
            }) != 0)
            return DEVICE_ERR_SET_NTP;
        return DEVICE_OK;
    } catch (...) {
        return DEVICE_ERR_SET_NTP;
    }
}
