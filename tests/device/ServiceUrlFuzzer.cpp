// Announced service addresses come from the network: choosing one, moving it
// onto the camera's host and reading its port must hold up against any text.
#include "ServiceUrl.h"

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    size_t cut = text.find('\n');
    std::string ip = cut == std::string::npos ? "192.0.2.10" : text.substr(0, cut);
    std::string xaddrs = cut == std::string::npos ? text : text.substr(cut + 1);
    std::string url = orv::device::PickServiceUrl(xaddrs, ip);
    in_addr parsed{};
    bool dotted = ip.find('\0') == std::string::npos && inet_pton(AF_INET, ip.c_str(), &parsed) == 1;
    // Whatever was announced, a request would go to the camera's own address.
    if (!url.empty() && dotted && orv::device::HostOfUrl(url) != ip)
        __builtin_trap();
    std::string port = orv::device::PortOfServiceUrl(url);
    for (char c : port)
        if (c < '0' || c > '9')
            __builtin_trap();
    std::string moved = orv::device::OnDeviceHost(xaddrs, "192.0.2.10");
    if (!xaddrs.empty() && orv::device::HostOfUrl(moved) != "192.0.2.10")
        __builtin_trap();
    orv::device::HostOfUrl(xaddrs);
    orv::device::PortOfServiceUrl(xaddrs);
    return 0;
}
