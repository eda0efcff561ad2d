#pragma once

#include <string>

// Texts about a camera's service addresses: which announced address to use,
// the addresses the device builds itself, and the web port of an address.
namespace orv::device {

// The address to use from an XAddrs text (blank separated URLs): the first
// whose host is deviceIp, else the first one; empty when the text holds none.
// Using the whole text as one endpoint would send every request to nowhere.
std::string PickServiceUrl(const std::string& xaddrs, const std::string& deviceIp);

// Host part of a URL ("[...]" kept for IPv6 literals); empty when none.
std::string HostOfUrl(const std::string& url);

// The digits between the first ':' at or after index 9 and the next '/',
// or the empty string when there are none (a URL without a port).
std::string PortOfServiceUrl(const std::string& url);

std::string DefaultDeviceServiceUrl(const std::string& ip);
std::string ExtensionServiceUrl(const std::string& ip);

// "255.0.0.0", "255.255.0.0" or "255.255.255.0" for 8, 16 and 24; null for
// any other prefix length, which the device does not report.
const char* MaskOfPrefixLength(int prefixLength);

} // namespace orv::device
