#pragma once

// Helpers for the SOAP tests that talk to one simulated camera.

#include "SimControl.h"
#include "camvane_settings.h"
// The clients keep the generated proxies to themselves; the tests reach them
// through proxy() to read faults and to send what the SDK never sends.
#include "soapDeviceBindingProxy.h"
#include "soapExtensionBindingProxy.h"
#include "soapMediaBindingProxy.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace sdk_soap_test {

using nlohmann::json;

inline const std::string kCameraIp = "192.0.2.10";
inline const std::string kExtensionWsdl = CAMVANE_MAKER_URL "/onvif/extension/ver10/wsdl";

inline std::string Url(const std::string& service) { return "http://" + kCameraIp + "/onvif/" + service; }
inline std::string DeviceUrl() { return Url("device_service"); }
inline std::string MediaUrl() { return Url("media_service"); }
inline std::string ExtensionUrl() { return Url("extension_service"); }

class SimCameraTest : public ::testing::Test {
protected:
    // One camera; soap holds its "soap" section (account admin/admin unless given).
    void StartCamera(json soap = json::object())
    {
        soap["maker_url"] = CAMVANE_MAKER_URL;
        sim.SetCameras(json::array({{{"ip", kCameraIp}, {"model", "IPC-T1"}, {"soap", soap}}}));
        Clear();
    }
    json Requests() { return sim.Call("soap_log")["requests"]; }
    std::vector<std::string> Operations()
    {
        std::vector<std::string> ops;
        for (auto& r : Requests())
            ops.push_back(r["op"].is_null() ? "" : r["op"].get<std::string>());
        return ops;
    }
    json State() { return sim.Call("soap_state", {{"ip", kCameraIp}})["state"]; }
    void Clear() { sim.Call("soap_clear"); }

    camvane::test::SimControl sim;
};

// Helper for clients: user admin, password admin.
template <class Client>
void Login(Client& c, const std::string& user = "admin", const std::string& password = "admin")
{
    c.SetUserName(user);
    c.SetPassword(password);
}

} // namespace sdk_soap_test
