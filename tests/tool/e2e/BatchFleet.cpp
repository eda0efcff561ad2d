/*
 * Builds the simulated twelve-camera fleet the batch tests run against. Fleet derives each
 * camera's address and MAC from its index, and FleetCameras turns that list into simulator entries
 * with login, name, restart and firmware settings. The camera at kRefusesUploadIndex answers its
 * firmware upload with status 500.
 */
#include "BatchFleet.h"

#include <cstdio>

#include "E2eCameras.h"
#include "camvane_settings.h"

namespace e2e {

namespace {

constexpr int kFirstHost = 20; // 192.0.2.20 upwards

} // namespace

std::vector<FleetCamera> Fleet()
{
    std::vector<FleetCamera> fleet;
    for (int i = 0; i < kFleetSize; ++i) {
        const int host = kFirstHost + i;
        char mac[13];
        // The host number, as two lowercase hex digits, ends the 12-character MAC; the 13th byte
        // holds the terminator. Host 20 gives 0012c0000214, lowercase so it matches the lowered
        // device MACs the tests compare against.
        std::snprintf(mac, sizeof mac, "0012c00002%02x", host);
        fleet.push_back({"192.0.2." + std::to_string(host), mac});
    }
    return fleet;
}

nlohmann::json FleetCameras()
{
    nlohmann::json cameras = nlohmann::json::array();
    int index = 0;
    for (const FleetCamera& cam : Fleet()) {
        const std::string name = "batch-" + std::to_string(index + 1);
        nlohmann::json soap = {{"user", kUser},
                               {"password", kPassword},
                               {"hostname", name},
                               {"maker_url", CAMVANE_MAKER_URL},
                               {"restart_after", {"SetNetworkInterfaces", "SetVideoFormat"}},
                               // Long enough for the restart to be seen in the table.
                               {"restart_s", 0.8},
                               {"upload_delay", "PT0S"},
                               {"firmware_after", kFirmwareAfter}};
        // The upload still arrives in full; only the answer fails, so this camera neither restarts
        // nor changes firmware.
        if (index == kRefusesUploadIndex) {
            soap["upload_status"] = 500;
        }
        cameras.push_back({{"ip", cam.ip},
                           {"model", "Orvandel-IPC2130"},
                           {"name", name},
                           {"soap", soap},
                           {"discovery", {{"delay_ms", 0}}}});
        ++index;
    }
    return cameras;
}

} // namespace e2e
