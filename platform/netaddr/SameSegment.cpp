/*
 * Tells whether a discovered IPv4 sender is directly reachable from the local interface address.
 */
#include "SameSegment.h"

#include <arpa/inet.h>

namespace {

bool IsLinkLocal(uint32_t networkOrder) { return (ntohl(networkOrder) >> 16) == 0xA9FE; }

} // namespace

bool IsSameSegment(uint32_t senderAddress, uint32_t localAddress)
{
    return !(IsLinkLocal(senderAddress) && !IsLinkLocal(localAddress));
}
