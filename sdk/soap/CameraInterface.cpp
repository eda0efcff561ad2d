/*
 * Picks, from a camera's list of interfaces, the one that holds the camera's IPv4 address, with
 * enabled interfaces preferred. Addresses are compared after parsing, not as text.
 */
#include "CameraInterface.h"

#include <arpa/inet.h>

namespace {

bool SameIPv4(const std::optional<std::string>& text, const in_addr& wanted)
{
    in_addr address{};
    return text && inet_pton(AF_INET, text->c_str(), &address) == 1 && address.s_addr == wanted.s_addr;
}

bool HoldsAddress(const NetworkInterfaceRecord& nic, const in_addr& wanted)
{
    if (!nic.ipv4)
        return false;
    const IPv4Settings& config = *nic.ipv4;
    for (const PrefixedIPv4& manual : config.manual) {
        if (SameIPv4(manual.address, wanted))
            return true;
    }
    return (config.linkLocal && SameIPv4(config.linkLocal->address, wanted)) ||
           (config.fromDhcp && SameIPv4(config.fromDhcp->address, wanted));
}

} // namespace

const NetworkInterfaceRecord* CameraInterface(const std::vector<NetworkInterfaceRecord>& interfaces,
                                              const std::string& cameraIp)
{
    in_addr wanted{};
    const bool known = inet_pton(AF_INET, cameraIp.c_str(), &wanted) == 1;
    const NetworkInterfaceRecord* chosen = nullptr;
    int chosenRank = -1;
    for (const NetworkInterfaceRecord& nic : interfaces) {
        // Holding the address is worth 2 and being enabled is worth 1. So holding and enabled
        // ranks 3, holding but disabled 2, enabled only 1, and neither 0. An unparsable cameraIp
        // matches nothing, so then only being enabled counts.
        const int rank = (known && HoldsAddress(nic, wanted) ? 2 : 0) + (nic.enabled ? 1 : 0);
        // The test is strictly greater, so among equal ranks the first interface in the list stays
        // chosen.
        if (rank > chosenRank) {
            chosen = &nic;
            chosenRank = rank;
        }
    }
    return chosen;
}
