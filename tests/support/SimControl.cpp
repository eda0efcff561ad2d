/*
 * Talks to a camera simulator over a Unix stream socket and reads the sandbox's addresses from the
 * JSON in CAMVANE_SANDBOX. The socket path is picked by index from the comma-separated
 * CAMVANE_SIM_CONTROLS list. Each Call writes one JSON line, then blocks until one full answer
 * line arrives. Bytes past that newline stay in m_pending, so each Call consumes exactly one
 * answer line, in order.
 */
#include "SimControl.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace camvane::test {
namespace {

std::vector<std::string> ControlPaths()
{
    std::vector<std::string> paths;
    const char* env = std::getenv("CAMVANE_SIM_CONTROLS");
    if (!env)
        return paths;
    std::stringstream in(env);
    std::string item;
    // Empty items are dropped, so "a,,b" gives two paths and the index counts only the non-empty
    // ones.
    while (std::getline(in, item, ','))
        if (!item.empty())
            paths.push_back(item);
    return paths;
}

nlohmann::json SandboxLayout()
{
    const char* env = std::getenv("CAMVANE_SANDBOX");
    if (!env)
        throw std::runtime_error("CAMVANE_SANDBOX is not set: run inside tests/sandbox/netsandbox.py");
    return nlohmann::json::parse(env);
}

} // namespace

SimControl::SimControl(int netnsIndex)
{
    auto paths = ControlPaths();
    if (netnsIndex < 0 || static_cast<size_t>(netnsIndex) >= paths.size())
        throw std::runtime_error("no camera simulator for namespace " + std::to_string(netnsIndex));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string& path = paths[netnsIndex];
    // sun_path must also hold the terminating NUL copied below, hence >= rather than >.
    if (path.size() >= sizeof addr.sun_path)
        throw std::runtime_error("control socket path too long: " + path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // errno is saved first because close may overwrite it.
        std::string err = std::strerror(errno);
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        throw std::runtime_error("cannot reach the camera simulator at " + path + ": " + err);
    }
}

SimControl::~SimControl()
{
    if (m_fd >= 0)
        close(m_fd);
}

nlohmann::json SimControl::Call(const std::string& cmd, nlohmann::json args)
{
    args["cmd"] = cmd;
    std::string line = args.dump() + "\n";
    for (size_t sent = 0; sent < line.size();) {
        // MSG_NOSIGNAL makes a closed peer return an error here instead of raising SIGPIPE;
        // partial sends loop until the whole line is out.
        ssize_t n = send(m_fd, line.data() + sent, line.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("camera simulator: send failed");
        sent += static_cast<size_t>(n);
    }
    for (;;) {
        auto nl = m_pending.find('\n');
        if (nl != std::string::npos) {
            auto answer = nlohmann::json::parse(m_pending.substr(0, nl));
            m_pending.erase(0, nl + 1);
            // An answer without "ok" counts as a failure, and its "error" text, or "failed", goes
            // into the exception.
            if (!answer.value("ok", false))
                throw std::runtime_error("camera simulator: " + cmd + ": " + answer.value("error", "failed"));
            return answer;
        }
        char buf[65536];
        ssize_t n = recv(m_fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("camera simulator closed the control socket");
        m_pending.append(buf, static_cast<size_t>(n));
    }
}

// The layout is parsed anew on every call, and at() throws when a key or index is missing;
// ToolAddress(1), for example, reads layout["tool"][1].
std::string ToolAddress(int which) { return SandboxLayout().at("tool").at(which).get<std::string>(); }

std::string CameraNetnsAddress(int netnsIndex, int which)
{
    return SandboxLayout().at("cameras").at(netnsIndex).at(which).get<std::string>();
}

} // namespace camvane::test
