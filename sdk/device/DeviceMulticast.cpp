// The road of SetNetwork and EnableDHCP for a camera on another subnet.
#include "ONVIFDevice.h"

int ONVIFDevice::AssignAddressByMulticast(const std::string& localIp, bool dhcp, const std::string& ip,
                                          const std::string& mask, const std::string& gateway,
                                          bool* rebootNeeded)
{
    // The address assignment unit is not part of this build yet: the change
    // fails without sending anything.
    (void)localIp, (void)dhcp, (void)ip, (void)mask, (void)gateway, (void)rebootNeeded;
    (void)m_supportsPubKey;
    return -1;
}
