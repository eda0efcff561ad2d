#pragma once

#include <nlohmann/json.hpp>

#include <string>

// The cameras of the end-to-end runs, all served by the simulator of camera
// namespace 0. Seen from the program's first interface address, 192.0.2.1:
// two cameras take the fleet's account, one refuses it, and one sits on
// another subnet, where only the address assignment by multicast reaches it.
namespace e2e {

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Fleet-7731";

struct SimCamera {
    const char* ip;
    const char* mac; // as the simulator derives it from the address
    const char* model;
    const char* shownModel; // the maker's prefix "Orvandel-" is not shown
    const char* hostname;
};

constexpr SimCamera kFrontDoor{"192.0.2.10", "0012c000020a", "Orvandel-IPC2130", "IPC2130", "front-door"};
constexpr SimCamera kLoadingBay{"192.0.2.11", "0012c000020b", "IPC-3410", "IPC-3410", "loading-bay"};
constexpr SimCamera kRefuses{"192.0.2.12", "0012c000020c", "Orvandel-IPC2140", "IPC2140", "gate"};
constexpr SimCamera kSpare{"169.254.20.30", "0012a9fe141e", "Orvandel-IPC5000", "IPC5000", "spare"};

// The firmware version a camera reports after an accepted upload.
constexpr const char* kFirmwareAfter = "V2.0.0";

// The list for SimControl::SetCameras. The front door's stream is served by
// the RTSP test server on the program's own loopback at `streamPort`.
nlohmann::json Cameras(int streamPort);

// The address of the live stream the front door names.
std::string StreamAddress(int streamPort);

} // namespace e2e
