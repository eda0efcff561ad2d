#pragma once

#include <string>

// Texts about a camera's service addresses: which announced address to use,
// the addresses the device builds itself, and the web port of an address.
namespace orv::device {

// The address on the camera's own host: url with its host replaced by
// deviceIp. The scheme is kept when it is http or https (anything else, or
// none, becomes http), the port when it is a number from 1 to 65535, and the
// path, query and fragment as they are; user info is dropped. Empty when
// either text is empty. An answer that names another host must not get the
// next request's credentials there.
std::string OnDeviceHost(const std::string& url, const std::string& deviceIp);

// The address to use from an XAddrs text (blank separated URLs): the first
// whose host is deviceIp, else the first one, on the device's host either way
// (OnDeviceHost); empty when the text holds none. Using the whole text as one
// endpoint would send every request to nowhere.
std::string PickServiceUrl(const std::string& xaddrs, const std::string& deviceIp);

// Host part of a URL ("[...]" kept for IPv6 literals); empty when none.
std::string HostOfUrl(const std::string& url);

// The digits between the first ':' at or after index 9 and the next '/',
// or the empty string when there are none (a URL without a port).
std::string PortOfServiceUrl(const std::string& url);

std::string DefaultDeviceServiceUrl(const std::string& ip);
std::string ExtensionServiceUrl(const std::string& ip);

// The dotted mask of a prefix length from 1 to 32 ("255.255.254.0" for 23);
// empty for any other length.
std::string MaskOfPrefixLength(int prefixLength);

} // namespace orv::device
