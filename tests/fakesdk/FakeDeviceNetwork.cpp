// The fake device's network, DNS, time zone and NTP operations.
#include "FakeDevice.h"

#include "FakeWorld.h"
#include "ServiceUrl.h"
#include "camvane_settings.h"

using orv::device::DefaultDeviceServiceUrl;

namespace fakesdk {
namespace {

// What the camera itself takes from an address change.
void ApplyToCamera(CameraSpec& spec, bool dhcp, const std::string& ip, const std::string& mask,
                   const std::string& gateway)
{
    // Only the camera's spec is touched here; SetNetwork updates the device's own caches
    // separately, through RecordNetworkChange, after this runs.
    spec.network.dhcp = dhcp;
    if (dhcp)
        return; // the DHCP server decides; a test sets what it hands out
    if (!ip.empty())
        spec.network.ip = ip;
    if (!mask.empty())
        spec.network.mask = mask;
    if (!gateway.empty())
        spec.network.gateway = gateway;
}

} // namespace

// Fills only what is empty, so a user name or password already set survives. MayChangeNetwork
// calls it on the multicast road, which needs no login.
void FakeDevice::TakeDefaultCredentials()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_userName.empty())
        m_userName = "admin";
    if (m_password.empty())
        m_password = CAMVANE_DEFAULT_DEVICE_PASSWORD;
}

// Brings the device's cached view in line after a successful change. It marks the device changed,
// updates only the address fields that were given, and always records dhcp.
void FakeDevice::RecordNetworkChange(bool dhcp, const std::string& ip, const std::string& mask,
                                     const std::string& gateway)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_changed = true;
    if (!ip.empty()) {
        // The service addresses still name the old address until the next
        // capabilities request.
        if (ip != m_ip)
            m_hasServices = false;
        m_network.ip = ip;
        m_ip = ip;
    }
    if (!mask.empty())
        m_network.mask = mask;
    if (!gateway.empty())
        m_network.gateway = gateway;
    m_network.dhcp = dhcp;
    m_deviceServiceUrl = DefaultDeviceServiceUrl(m_ip);
}

// Reads the network settings; scripted is the result Enter gave for the call.
int FakeDevice::ReadNetwork(int scripted, bool* dhcp, std::string* ip, std::string* mask, std::string* gateway)
{
    // A scripted result wins over the CanAsk check. On either failure only *ip is written, from
    // the cached address, so dhcp, mask and gateway keep the caller's values.
    if (scripted != 0 || !CanAsk()) {
        // A refresh keeps a usable address.
        std::lock_guard<std::mutex> lock(m_mutex);
        *ip = m_ip;
        return scripted != 0 ? scripted : DEVICE_ERR_GET_NETWORK;
    }
    // Success reads the camera's live spec, not the device caches, so a change made directly on
    // the camera shows here.
    CameraSpec spec = m_camera.State();
    *dhcp = spec.network.dhcp;
    *ip = spec.network.ip;
    *mask = spec.network.mask;
    *gateway = spec.network.gateway;
    return DEVICE_OK;
}

int FakeDevice::GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway)
{
    return ReadNetwork(Enter(Op::GetNetworkInfo), dhcp, ip, mask, gateway);
}

// Gate shared by SetNetwork and EnableDHCP: 0 means go on, and anything else is the result to
// return. Off the multicast road the order is a missing login (which beats even a scripted
// result), then the script, then CanAsk with the caller's own failure code.
int FakeDevice::MayChangeNetwork(bool multicast, int scripted, int failure)
{
    // The multicast road skips both the login check and CanAsk. It takes the default credentials
    // even when the script then makes the call fail.
    if (multicast) {
        TakeDefaultCredentials();
        return scripted;
    }
    if (!m_loggedIn)
        return DEVICE_ERR_NOT_LOGGED_IN;
    if (scripted != 0)
        return scripted;
    return CanAsk() ? DEVICE_OK : failure;
}

int FakeDevice::SetNetwork(const std::string& localIp, bool dhcp, std::string ip, std::string mask, std::string gateway,
                           bool* rebootNeeded)
{
    int scripted = Enter(Op::SetNetwork, detail::Join({localIp, detail::Text(dhcp), ip, mask, gateway}));
    // Read once, so the gate and the branch below see the same mode.
    const bool multicast = m_multicastMode;
    // Any failure returns before the camera or the caches are touched.
    if (int rc = MayChangeNetwork(multicast, scripted, DEVICE_ERR_SET_NETWORK))
        return rc;
    if (multicast) {
        *rebootNeeded = true;
        // The assignment sets the address it sent, also an empty one.
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set here because RecordNetworkChange skips an empty ip, so on this road an empty address
        // replaces the cached one.
        m_ip = ip;
    } else {
        *rebootNeeded = m_camera.State().rebootAfterNetworkChange;
    }
    // The camera is changed before the caches. RecordNetworkChange takes the device lock itself,
    // so it must run after the multicast block's lock has gone out of scope.
    m_camera.Change([&](CameraSpec& spec) { ApplyToCamera(spec, dhcp, ip, mask, gateway); });
    RecordNetworkChange(dhcp, ip, mask, gateway);
    return DEVICE_OK;
}

int FakeDevice::EnableDHCP(bool dhcp, const std::string& localIp)
{
    int scripted = Enter(Op::EnableDHCP, detail::Join({detail::Text(dhcp), localIp}));
    const bool multicast = m_multicastMode;
    if (int rc = MayChangeNetwork(multicast, scripted, DEVICE_ERR_ENABLE_DHCP))
        return rc;
    // The ONVIF road turns DHCP on whatever dhcp says; the assignment sends dhcp
    // with an empty address, which the device then takes as its own.
    m_camera.Change([&](CameraSpec& spec) { spec.network.dhcp = multicast ? dhcp : true; });
    // Held to the end of the method. The cache shows DHCP on for either road, whatever the camera
    // got; the service address and m_hasServices are left as they were.
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the multicast road forgets the address, so GetIP then reads empty.
    if (multicast)
        m_ip.clear();
    m_changed = true;
    m_network.dhcp = true;
    return DEVICE_OK;
}

int FakeDevice::ReadDns(int scripted, bool* fromDhcp, std::string* dns1, std::string* dns2)
{
    // A script or a failed CanAsk leaves all three outputs as the caller set them.
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_GET_DNS;
    CameraSpec spec = m_camera.State();
    *fromDhcp = spec.network.dnsFromDhcp;
    // Like the real answer: only the servers the camera has are written.
    if (!spec.network.dns1.empty())
        *dns1 = spec.network.dns1;
    // When the camera has no second server, a caller's earlier value survives in *dns2.
    if (!spec.network.dns2.empty())
        *dns2 = spec.network.dns2;
    return DEVICE_OK;
}

int FakeDevice::GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2)
{
    return ReadDns(Enter(Op::GetDNS), fromDhcp, dns1, dns2);
}

int FakeDevice::SetDNS(bool fromDhcp, std::string dns1, std::string dns2)
{
    int scripted = Enter(Op::SetDNS, detail::Join({detail::Text(fromDhcp), dns1, dns2}));
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_SET_DNS;
    m_camera.Change([&](CameraSpec& spec) {
        spec.network.dnsFromDhcp = fromDhcp;
        if (!fromDhcp) { // the manual servers sent are the camera's list now
            spec.network.dns1 = dns1;
            spec.network.dns2 = dns2;
        }
    });
    // The cache records non-empty servers even when fromDhcp is true, while the camera keeps its
    // list in that case.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_network.dnsFromDhcp = fromDhcp;
    if (!dns1.empty())
        m_network.dns1 = dns1;
    if (!dns2.empty())
        m_network.dns2 = dns2;
    return DEVICE_OK;
}

// Nothing is stored. The fake only logs the request and reports the scripted result or the CanAsk
// failure.
int FakeDevice::SetTimeSettings(std::string timeZone, int dateTimeType, bool daylightSavings)
{
    // dateTimeType is logged as decimal text, so the log reads, for example, "CST-8, 1, false".
    int scripted = Enter(Op::SetTimeSettings,
                         detail::Join({timeZone, std::to_string(dateTimeType), detail::Text(daylightSavings)}));
    if (scripted != 0)
        return scripted;
    return CanAsk() ? DEVICE_OK : DEVICE_ERR_SET_TIME;
}

int FakeDevice::SetNTP(bool fromDhcp, const char* server)
{
    // A null server is accepted here; the call log writes it as "(null)".
    int scripted = Enter(Op::SetNTP, detail::Join({detail::Text(fromDhcp), detail::Text(server)}));
    if (scripted != 0)
        return scripted;
    return CanAsk() ? DEVICE_OK : DEVICE_ERR_SET_NTP;
}

} // namespace fakesdk
