#pragma once

#include <cstdint>

// False only for a link-local sender (169.254/16) seen from an interface that
// is not link-local: such a device cannot be reached directly. Both addresses
// in network byte order.
bool IsSameSegment(uint32_t senderAddress, uint32_t localAddress);
