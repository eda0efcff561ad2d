#include "E2eCameras.h"

#include "camvane_settings.h"

namespace e2e {

namespace {

nlohmann::json Camera(const SimCamera& cam, const std::string& password)
{
    nlohmann::json soap = {{"user", kUser},
                           {"password", password},
                           {"hostname", cam.hostname},
                           {"maker_url", CAMVANE_MAKER_URL}};
    return {{"ip", cam.ip},
            {"model", cam.model},
            {"name", cam.hostname},
            {"soap", soap},
            {"discovery", {{"delay_ms", 0}}}};
}

} // namespace

std::string StreamAddress(int streamPort) { return "rtsp://127.0.0.1:" + std::to_string(streamPort) + "/live"; }

nlohmann::json Cameras(int streamPort)
{
    nlohmann::json front = Camera(kFrontDoor, kPassword);
    // A network change takes effect at the restart that follows it; an
    // upload restarts the camera into the new version.
    front["soap"]["reboot_needed"] = true;
    // Silent long enough for the restart to be seen in the table.
    front["soap"]["restart_s"] = 2.5;
    front["soap"]["upload_delay"] = "PT0S";
    front["soap"]["firmware_after"] = kFirmwareAfter;
    front["soap"]["stream_uri"] = StreamAddress(streamPort);
    front["mdns"] = nlohmann::json::object();

    // It announces its key by mDNS, and takes an assignment only encrypted with it.
    nlohmann::json spare = Camera(kSpare, kPassword);
    spare["assign"] = {{"pubkey", true}};
    spare["mdns"] = nlohmann::json::object();

    return nlohmann::json::array(
        {front, Camera(kLoadingBay, kPassword), Camera(kRefuses, "not-the-fleet-password"), spare});
}

} // namespace e2e
