/*
 * Decides whether the process runs in a sandbox network namespace. It compares the inode of
 * /proc/self/ns/net with the host inode recorded in CAMVANE_HOST_NETNS and with that of process 1,
 * then checks every IPv4 interface address against a fixed set of ranges. InPrivateNetns stops at
 * the first check that fails and puts its reason in *why; RequirePrivateNetns turns any failure
 * into an abort.
 */
#include "SandboxGuard.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace camvane::test {
namespace {

// Two processes share a network namespace exactly when their ns/net links resolve to the same
// inode, so the inode serves as the namespace's identity.
bool NetnsInode(const char* path, ino_t* out)
{
    struct stat st {};
    if (stat(path, &st) != 0)
        return false;
    *out = st.st_ino;
    return true;
}

bool AllowedAddress(uint32_t hostOrder)
{
    struct Range {
        uint32_t net;
        int bits;
    };
    static const Range kRanges[] = {
        {0x7F000000u, 8},  // 127.0.0.0/8
        {0xC0000200u, 24}, // 192.0.2.0/24
        {0xC6336400u, 24}, // 198.51.100.0/24
        {0xCB007100u, 24}, // 203.0.113.0/24
        {0xA9FE0000u, 16}, // 169.254.0.0/16
    };
    for (const Range& r : kRanges) {
        // For 24 bits the mask is ~0u << 8, that is 0xFFFFFF00, so only the top three bytes of the
        // host-order address are compared with net.
        uint32_t mask = ~0u << (32 - r.bits);
        if ((hostOrder & mask) == r.net)
            return true;
    }
    return false;
}

} // namespace

bool InPrivateNetns(std::string* why)
{
    ino_t mine = 0;
    if (!NetnsInode("/proc/self/ns/net", &mine)) {
        *why = "cannot read /proc/self/ns/net";
        return false;
    }
    const char* host = std::getenv("CAMVANE_HOST_NETNS");
    // A missing variable, or one naming this very namespace, means the harness did not move the
    // process into a namespace of its own.
    if (!host || std::strtoull(host, nullptr, 10) == mine) {
        *why = "not started by the sandbox harness (tests/sandbox/netsandbox.py)";
        return false;
    }
    ino_t init = 0;
    if (NetnsInode("/proc/1/ns/net", &init) && init == mine) {
        *why = "this is the network namespace of process 1";
        return false;
    }
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        *why = "getifaddrs failed";
        return false;
    }
    bool ok = true;
    // Entries with no address or a non-IPv4 one are not checked; the first address outside the
    // ranges ends the walk, and freeifaddrs below still runs.
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        auto* sin = reinterpret_cast<sockaddr_in*>(i->ifa_addr);
        if (!AllowedAddress(ntohl(sin->sin_addr.s_addr))) {
            char text[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &sin->sin_addr, text, sizeof text);
            *why = std::string("interface ") + i->ifa_name + " has address " + text + " outside the sandbox ranges";
            ok = false;
            break;
        }
    }
    freeifaddrs(list);
    return ok;
}

void RequirePrivateNetns()
{
    std::string why;
    if (!InPrivateNetns(&why)) {
        std::fprintf(stderr, "refusing to run a network test: %s\n", why.c_str());
        std::abort();
    }
}

} // namespace camvane::test
