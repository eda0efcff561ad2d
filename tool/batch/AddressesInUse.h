#pragma once

#include <set>
#include <string>
#include <vector>

class IDevice;
class IDeviceManager;

// The addresses a static batch must give to no camera: this computer's, and
// every found camera's, reachable or on another subnet, but those of the
// cameras the batch itself changes. A readdressed camera's device holds the
// address it was given (its row shows the same), so that address counts too.
// Read on the GUI thread while no search runs.
std::vector<std::string> AddressesInUse(IDeviceManager* manager, const std::set<IDevice*>& changed,
                                        const std::string& localAddress);
