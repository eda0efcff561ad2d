// Announced service addresses come from the network: choosing one and reading
// its port must hold up against any text.
#include "ServiceUrl.h"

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
    if (!url.empty() && xaddrs.find(url) == std::string::npos)
        __builtin_trap(); // the choice is always one of the announced words
    std::string port = orv::device::PortOfServiceUrl(url);
    for (char c : port)
        if (c < '0' || c > '9')
            __builtin_trap();
    orv::device::HostOfUrl(xaddrs);
    orv::device::PortOfServiceUrl(xaddrs);
    return 0;
}
