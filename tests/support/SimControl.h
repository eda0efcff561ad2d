#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace camvane::test {

// Client of one camera simulator's control socket (JSON, one object per line).
// Index k is the simulator of camera namespace k of the sandbox.
class SimControl {
public:
    explicit SimControl(int netnsIndex = 0);
    ~SimControl();
    SimControl(const SimControl&) = delete;
    SimControl& operator=(const SimControl&) = delete;

    // Sends {"cmd": cmd, ...args}; returns the answer. Throws std::runtime_error
    // when the simulator cannot be reached or answers "ok": false.
    nlohmann::json Call(const std::string& cmd, nlohmann::json args = nlohmann::json::object());

    // Replaces the cameras of this namespace.
    void SetCameras(const nlohmann::json& cameras) { Call("cameras", {{"cameras", cameras}}); }

private:
    int m_fd = -1;
    std::string m_pending;
};

// Addresses of the sandbox: tool side ("192.0.2.1", "169.254.0.1") and the base
// addresses of camera namespace k.
std::string ToolAddress(int which = 0);
std::string CameraNetnsAddress(int netnsIndex, int which = 0);

} // namespace camvane::test
