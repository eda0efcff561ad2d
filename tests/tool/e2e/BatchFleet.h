#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

// The twelve cameras of the batch runs, all on the program's own subnet and
// served by the simulator of camera namespace 0. They take the fleet's account
// (E2eCameras.h), restart for a moment after a change of address or video
// standard, and restart into a new version after an accepted upload; one of
// them refuses every upload.
namespace e2e {

struct FleetCamera {
    std::string ip;
    std::string mac; // as the simulator derives it from the address
};

constexpr int kFleetSize = 12;
// The camera that answers an upload with an error status.
constexpr int kRefusesUploadIndex = 7;

std::vector<FleetCamera> Fleet();

// The list for SimControl::SetCameras.
nlohmann::json FleetCameras();

} // namespace e2e
