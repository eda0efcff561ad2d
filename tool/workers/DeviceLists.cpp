/*
 * Keeps the three device lists and a second list of firmware version texts that matches
 * g_connectedDevices position for position. AddConnectedDevice inserts into both at the same
 * index, so the connected list stays sorted by version text, and ClearDeviceLists empties both
 * together. Duplicates are found by a linear search, so each insert or lookup costs time linear in
 * the list's length.
 */
#include "DeviceLists.h"

#include <algorithm>
#include <iterator>

std::list<IDevice*> g_connectedDevices;
std::list<IDevice*> g_failedDevices;
std::list<IDevice*> g_diffSegmentDevices;
std::mutex g_deviceListMutex;
QString g_loginUserName;
QString g_loginPassword;

namespace {

// The version texts of g_connectedDevices, entry for entry, as they were at
// insertion: the sort never reads a device's live text, which its own login
// thread may be changing.
std::list<std::string>& ConnectedVersions()
{
    static std::list<std::string> versions;
    return versions;
}

bool Holds(const std::list<IDevice*>& list, const IDevice* device)
{
    return std::find(list.begin(), list.end(), device) != list.end();
}

} // namespace

void AddConnectedDevice(IDevice* device, const std::string& firmwareVersion)
{
    // A device already connected keeps its first position and version text; a second success adds
    // nothing.
    if (Holds(g_connectedDevices, device)) {
        return;
    }
    std::list<std::string>& versions = ConnectedVersions();
    // Both iterators advance together until the first stored version not less than the new one.
    // With "1.2","1.4" stored, a new "1.3" stops at "1.4" and goes between them. An equal text
    // also stops the scan, so the new device goes before devices with the same version, and "1.10"
    // sorts before "1.9".
    auto device_at = g_connectedDevices.begin();
    auto version_at = versions.begin();
    // std::string compares bytes as unsigned values, a prefix first.
    while (version_at != versions.end() && *version_at < firmwareVersion) {
        ++device_at;
        ++version_at;
    }
    // Inserting at the two matched iterators keeps the lists aligned entry for entry.
    g_connectedDevices.insert(device_at, device);
    versions.insert(version_at, firmwareVersion);
}

void AddFailedDevice(IDevice* device)
{
    if (!Holds(g_failedDevices, device)) {
        g_failedDevices.push_back(device);
    }
}

void RemoveFailedDevice(IDevice* device)
{
    auto found = std::find(g_failedDevices.begin(), g_failedDevices.end(), device);
    if (found != g_failedDevices.end()) {
        g_failedDevices.erase(found);
    }
}

void ClearDeviceLists()
{
    std::lock_guard<std::mutex> lock(g_deviceListMutex);
    g_connectedDevices.clear();
    // Cleared together with g_connectedDevices so the two lists stay aligned.
    ConnectedVersions().clear();
    g_failedDevices.clear();
    g_diffSegmentDevices.clear();
}

std::vector<IDevice*> DeviceListsSnapshot()
{
    std::lock_guard<std::mutex> lock(g_deviceListMutex);
    std::vector<IDevice*> all;
    all.reserve(g_connectedDevices.size() + g_failedDevices.size() + g_diffSegmentDevices.size());
    std::copy(g_connectedDevices.begin(), g_connectedDevices.end(), std::back_inserter(all));
    std::copy(g_failedDevices.begin(), g_failedDevices.end(), std::back_inserter(all));
    std::copy(g_diffSegmentDevices.begin(), g_diffSegmentDevices.end(), std::back_inserter(all));
    return all;
}

bool IsListedDevice(const IDevice* device)
{
    if (device == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(g_deviceListMutex);
    return Holds(g_connectedDevices, device) || Holds(g_failedDevices, device) || Holds(g_diffSegmentDevices, device);
}
