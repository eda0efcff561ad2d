#pragma once

#include <QString>

#include <list>
#include <mutex>
#include <string>
#include <vector>

class IDevice;

// The process-wide lists from which both device tables are filled. They hold
// plain pointers into the SDK's devices, which die at the next search: the
// device-table page empties them before every search.
extern std::list<IDevice*> g_connectedDevices;   // logged in, ascending by firmware version text
extern std::list<IDevice*> g_failedDevices;      // same subnet, last login failed, in failure order
extern std::list<IDevice*> g_diffSegmentDevices; // another subnet, in MAC order
extern std::mutex g_deviceListMutex;             // guards the three lists
extern QString g_loginUserName;                  // written on the GUI thread while no login run is active
extern QString g_loginPassword;

// List updates; the caller holds g_deviceListMutex. The firmware version is the
// text the device had when its login ended, read by the caller without the lock.
void AddConnectedDevice(IDevice* device, const std::string& firmwareVersion);
void AddFailedDevice(IDevice* device);
void RemoveFailedDevice(IDevice* device);
// Empties the three lists without touching the devices; takes the lock.
void ClearDeviceLists();

// The three lists in display order (connected, failed, other subnet), copied
// under the lock so that the caller can call the devices without it.
std::vector<IDevice*> DeviceListsSnapshot();
// Whether the pointer, compared by value and never dereferenced, is in one of
// the lists: a device of a finished search is not.
bool IsListedDevice(const IDevice* device);
