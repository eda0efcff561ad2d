#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// Checks of the address texts a user types for a camera: dotted IPv4
// addresses (four numbers 0 to 255, no leading zeros, nothing around them),
// subnet masks and ports.

// The address in host byte order, or nothing when the text is not a dotted
// IPv4 address.
std::optional<uint32_t> ParseDottedIPv4(const QString& text);

// An address one machine can have: dotted, neither unspecified (0/8),
// loopback (127/8), multicast nor reserved or broadcast (224/3).
bool IsHostAddressText(const QString& text);

// The prefix length of a contiguous mask of 1 to 30 bits (a subnet that
// has room for hosts), or nothing.
std::optional<int> MaskPrefixLength(const QString& text);

// The address is one of the subnet's hosts: its host part (the bits after
// the prefix) is neither all zeros (the subnet) nor all ones (its broadcast).
bool IsSubnetHost(uint32_t address, int prefix);

// A gateway for the host `address` on its subnet of `prefix` bits: a host
// address text, another host of the same subnet.
bool IsGatewayText(const QString& text, uint32_t address, int prefix);

// A port number 1 to 65535 written in decimal digits only.
bool IsPortText(const QString& text);
