// One camera of the fake network: its real state and its per-operation scripts.
#include <stdexcept>

#include "FakeSdk.h"

namespace fakesdk {
namespace {

int Index(Op op)
{
    int i = static_cast<int>(op);
    if (i < 0 || i >= kOpCount)
        throw std::invalid_argument("fakesdk: no such device operation");
    return i;
}

} // namespace

Camera::Camera(CameraSpec spec) : m_mac(spec.mac), m_spec(std::move(spec)) {}

CameraSpec Camera::State() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_spec;
}

void Camera::Change(const std::function<void(CameraSpec&)>& edit)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    edit(m_spec);
    // The MAC is put back after every edit, so an edit cannot change the identity that State
    // reports.
    m_spec.mac = m_mac;
}

// An empty stored password makes the camera accept any user name and password; otherwise both must
// match exactly.
bool Camera::Accepts(const std::string& userName, const std::string& password) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_spec.password.empty() || (userName == m_spec.userName && password == m_spec.password);
}

void Camera::SetResult(Op op, int result)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results[Index(op)] = result;
}

int Camera::ScriptedResult(Op op) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results[Index(op)];
}

void Camera::SetDelay(Op op, std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_delays[Index(op)] = delay;
}

void Camera::Hold(Op op)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held[Index(op)] = true;
}

void Camera::Release(Op op)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held[Index(op)] = false;
    }
    // Notified after the lock is dropped, so a woken Pass can take the mutex at once; Pass
    // re-checks its hold flag, so waking every waiter is harmless.
    m_released.notify_all();
}

void Camera::ReleaseAll()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (bool& held : m_held)
            held = false;
    }
    m_released.notify_all();
}

int Camera::Pass(Op op)
{
    const int i = Index(op);
    std::chrono::milliseconds delay;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Blocks while this operation is held; only Release or ReleaseAll clearing the flag and
        // notifying lets it through.
        m_released.wait(lock, [&] { return !m_held[i]; });
        delay = m_delays[i];
    }
    // The delay is slept outside the lock, so Release, the setters and other operations are not
    // blocked meanwhile.
    if (delay.count() > 0)
        std::this_thread::sleep_for(delay);
    // The result is read after the wait and delay, so a SetResult made while a call is held or
    // sleeping decides what that call returns.
    return ScriptedResult(op);
}

} // namespace fakesdk
