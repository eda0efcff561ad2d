/*
 * Rewrites, picks and reads camera service URLs and formats netmasks; OnDeviceHost and HostOfUrl
 * rest on SplitUrl's scheme, host, port and rest parts, and PickServiceUrl passes each candidate
 * through both.
 */
#include "ServiceUrl.h"

#include "PeerAddress.h"

#include <cctype>
#include <cstdint>
#include <sstream>

namespace orv::device {
namespace {

// "" unless text is a port number from 1 to 65535.
std::string PortNumber(std::string_view text)
{
    // The length test keeps stol in range, since five digits reach at most 99999, and the digit
    // test refuses a sign or a space; leading zeros are dropped, so "0080" gives "80" and "65536"
    // gives empty.
    if (text.empty() || text.size() > 5)
        return {};
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return {};
    long value = std::stol(std::string(text));
    return value >= 1 && value <= 65535 ? std::to_string(value) : std::string();
}

bool IsHttps(std::string_view scheme)
{
    if (scheme.size() != 5)
        return false;
    // Compared letter by letter in lower case, so "HTTPS" and "Https" count as https.
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(scheme[i])) != "https"[i])
            return false;
    return true;
}

} // namespace

std::string OnDeviceHost(const std::string& url, const std::string& deviceIp)
{
    if (url.empty() || deviceIp.empty())
        return {};
    UrlParts parts = SplitUrl(url);
    std::string out = std::string(IsHttps(parts.scheme) ? "https" : "http") + "://" + deviceIp;
    std::string port = PortNumber(parts.port);
    if (!port.empty())
        out += ":" + port;
    // A path always starts with '/', so nothing after the address reads as its host.
    if (!parts.rest.empty() && parts.rest[0] != '/')
        out += '/';
    out += parts.rest;
    return out;
}

std::string HostOfUrl(const std::string& url)
{
    UrlParts parts = SplitUrl(url);
    return parts.scheme.empty() ? std::string() : std::string(parts.host);
}

std::string PickServiceUrl(const std::string& xaddrs, const std::string& deviceIp)
{
    std::istringstream words(xaddrs);
    std::string url, first;
    while (words >> url) {
        if (first.empty())
            first = url;
        if (!deviceIp.empty() && HostOfUrl(url) == deviceIp)
            return OnDeviceHost(url, deviceIp);
    }
    return OnDeviceHost(first, deviceIp);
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

std::string MaskOfPrefixLength(int prefixLength)
{
    if (prefixLength < 1 || prefixLength > 32)
        return {};
    // Shifting a 32-bit value by 32 is undefined, hence the separate case; for 23, 0xFFFFFFFF >>
    // 23 is 0x1FF, whose complement 0xFFFFFE00 prints as 255.255.254.0.
    uint32_t bits = prefixLength == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefixLength);
    return std::to_string(bits >> 24) + "." + std::to_string((bits >> 16) & 0xFF) + "." +
           std::to_string((bits >> 8) & 0xFF) + "." + std::to_string(bits & 0xFF);
}

} // namespace orv::device
