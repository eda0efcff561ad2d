// The road of SetNetwork and EnableDHCP for a camera on another subnet.
#include "ONVIFDevice.h"

#include "MulticastAssign.h"

int ONVIFDevice::AssignAddressByMulticast(const std::string& localIp, bool dhcp, const std::string& ip,
                                          const std::string& mask, const std::string& gateway, bool* rebootNeeded)
{
    orv::multicast::DeviceFields fields;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        fields.mac = m_mac;
        fields.userName = m_userName;
        fields.password = m_password;
        fields.supportsPubKey = m_supportsPubKey;
        fields.ip = m_ip;
    }
    // m_stopAsked is set by SetNetworkUnlessStopped: it cuts the wait for the key.
    int rc =
        orv::multicast::AssignAddressByMulticast(fields, localIp, dhcp, ip, mask, gateway, rebootNeeded, m_stopAsked);
    // Default credentials taken for the assignment serve later requests too.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userName = fields.userName;
    m_password = fields.password;
    if (rc == 0)
        m_ip = fields.ip;
    return rc;
}
