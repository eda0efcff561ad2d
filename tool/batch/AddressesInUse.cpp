/*
 * Builds the list of addresses a static batch must avoid. The local address comes first if given.
 * Then comes the IP of each device in the same-segment and different-segment maps, except those
 * the batch changes. A null manager or a missing map adds nothing, and duplicates are kept.
 */
#include "AddressesInUse.h"

#include "IDevice.h"
#include "IDeviceManager.h"

#include <utility>

std::vector<std::string> AddressesInUse(IDeviceManager* manager, const std::set<IDevice*>& changed,
                                        const std::string& localAddress)
{
    std::vector<std::string> addresses;
    if (!localAddress.empty()) {
        addresses.push_back(localAddress);
    }
    if (manager == nullptr) {
        return addresses;
    }
    for (int which : {DEVICE_MAP_SAME_SEGMENT, DEVICE_MAP_DIFF_SEGMENT}) {
        const DeviceMap* map = manager->GetDeviceMap(which);
        if (map == nullptr) {
            continue;
        }
        for (const auto& entry : *map) {
            IDevice* device = entry.second;
            // A changed camera's current address does not count as taken.
            if (device == nullptr || changed.count(device) != 0) {
                continue;
            }
            // A camera readdressed to DHCP holds no address the window knows.
            std::string address = device->GetIP();
            if (!address.empty()) {
                addresses.push_back(std::move(address));
            }
        }
    }
    return addresses;
}
