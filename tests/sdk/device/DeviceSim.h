#pragma once

// Helpers for device tests against the simulated cameras of the sandbox.

#include "IDevice.h"
#include "OnvifDeviceFactory.h"
#include "SimControl.h"
#include "camvane_settings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace device_test {

using nlohmann::json;

inline std::string DeviceUrl(const std::string& ip) { return "http://" + ip + "/onvif/device_service"; }

// A camera at ip with the given "soap" section (account admin/admin).
inline json Camera(const std::string& ip, json soap = json::object(), json extra = json::object())
{
    soap["maker_url"] = CAMVANE_MAKER_URL;
    json cam = {{"ip", ip}, {"model", "IPC-T1"}, {"soap", soap}};
    for (auto& [k, v] : extra.items())
        cam[k] = v;
    return cam;
}

// A file with the given bytes in the test folder, removed when the holder goes
// out of scope, even when the case stops early. The process id keeps cases that
// run side by side apart.
class TempFile {
public:
    TempFile(const std::string& name, const std::string& bytes)
        : m_path(::testing::TempDir() + std::to_string(getpid()) + "-" + name)
    {
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

struct DeviceDeleter {
    void operator()(IDevice* d) const { DestroyOnvifDevice(d); }
};
using DevicePtr = std::unique_ptr<IDevice, DeviceDeleter>;

class DeviceSimTest : public ::testing::Test {
protected:
    // A list, never one bare object (a one-element brace list would be that).
    void Start(const std::vector<json>& cameras)
    {
        sim.SetCameras(json(cameras));
        Clear();
    }
    void Clear() { sim.Call("soap_clear"); }

    // A device as a search would report the camera, with the credentials set.
    DevicePtr Device(const std::string& ip, const std::string& password = "admin", std::string xaddrs = "")
    {
        DiscoverDeviceInfo r;
        r.ip = ip;
        r.mac = "0012c000020a";
        r.model = "IPC-T1";
        r.xaddrs = xaddrs.empty() ? DeviceUrl(ip) : xaddrs;
        DevicePtr d(CreateOnvifDevice(r));
        d->SetUserName("admin");
        d->SetPassword(password);
        return d;
    }
    DevicePtr LoggedIn(const std::string& ip)
    {
        DevicePtr d = Device(ip);
        EXPECT_EQ(d->Login(), DEVICE_OK);
        Clear();
        return d;
    }

    json Requests(const std::string& ip = "")
    {
        json args = json::object();
        if (!ip.empty())
            args["ip"] = ip;
        return sim.Call("soap_log", args)["requests"];
    }
    std::vector<std::string> Operations(const std::string& ip = "")
    {
        std::vector<std::string> ops;
        for (auto& r : Requests(ip))
            ops.push_back(r["op"].is_null() ? "" : r["op"].get<std::string>());
        return ops;
    }
    // The canonical body of the last request of that operation.
    std::string LastBody(const std::string& op)
    {
        std::string body;
        for (auto& r : Requests())
            if (r["op"] == op)
                body = r["canonical"].get<std::string>();
        return body;
    }
    json State(const std::string& ip) { return sim.Call("soap_state", {{"ip", ip}})["state"]; }
    // Logs in to the camera at ip, which holds the name `held`: the login
    // writes it back unchanged when `written`, else sends no SetHostname; the
    // device reads `read` either way.
    DevicePtr LoginExpectingName(const std::string& ip, const std::string& held, const std::string& read, bool written)
    {
        DevicePtr d = Device(ip);
        EXPECT_EQ(d->Login(), DEVICE_OK);
        std::vector<std::string> ops = {"GetCapabilities", "GetHostname", "GetDeviceInformation"};
        if (written) {
            ops.insert(ops.begin() + 2, "SetHostname");
        }
        EXPECT_EQ(Operations(), ops);
        if (written) {
            EXPECT_EQ(LastBody("SetHostname"), "<tds:SetHostname><tds:Name>" + held + "</tds:Name></tds:SetHostname>");
        }
        EXPECT_EQ(d->GetHostname(), read);
        return d;
    }

    camvane::test::SimControl sim;
};

} // namespace device_test
