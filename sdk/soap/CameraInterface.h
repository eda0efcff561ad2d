#pragma once

#include "SdkRecords.h"

#include <string>
#include <vector>

// The one interface of a GetNetworkInterfaces answer that is read and changed
// for a camera reached at cameraIp: the interface holding that address (as a
// manual, link-local or leased IPv4 address), else the first enabled one,
// else the first. Among several holding it an enabled one wins. Every read
// and every write of the camera's address goes through this choice, so what
// is shown is what is changed. Nothing for an empty answer.
const NetworkInterfaceRecord* CameraInterface(const std::vector<NetworkInterfaceRecord>& interfaces,
                                              const std::string& cameraIp);
