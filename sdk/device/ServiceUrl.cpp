#include "ServiceUrl.h"

#include <cctype>
#include <sstream>

namespace orv::device {

std::string HostOfUrl(const std::string& url)
{
    size_t start = url.find("://");
    if (start == std::string::npos)
        return {};
    start += 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        return close == std::string::npos ? std::string() : authority.substr(0, close + 1);
    }
    return authority.substr(0, authority.find(':'));
}

std::string PickServiceUrl(const std::string& xaddrs, const std::string& deviceIp)
{
    std::istringstream words(xaddrs);
    std::string url, first;
    while (words >> url) {
        if (first.empty())
            first = url;
        if (!deviceIp.empty() && HostOfUrl(url) == deviceIp)
            return url;
    }
    return first;
}

std::string PortOfServiceUrl(const std::string& url)
{
    // Index 9 lies past "http://" and "https://", so the scheme's colon is skipped.
    size_t colon = url.find(':', 9);
    if (colon == std::string::npos)
        return {};
    size_t slash = url.find('/', colon + 1);
    if (slash == std::string::npos)
        return {};
    std::string port = url.substr(colon + 1, slash - colon - 1);
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return port;
}

std::string DefaultDeviceServiceUrl(const std::string& ip) { return "http://" + ip + "/onvif/device_service"; }

std::string ExtensionServiceUrl(const std::string& ip) { return "http://" + ip + "/onvif/extension_service"; }

const char* MaskOfPrefixLength(int prefixLength)
{
    switch (prefixLength) {
    case 8: return "255.0.0.0";
    case 16: return "255.255.0.0";
    case 24: return "255.255.255.0";
    default: return nullptr;
    }
}

} // namespace orv::device
