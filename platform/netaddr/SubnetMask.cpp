/*
 * Turns a dotted subnet mask into its prefix length.
 */
#include "SubnetMask.h"

#include <arpa/inet.h>

#include <cstdint>

std::optional<int> ContiguousMaskPrefix(const std::string& mask)
{
    in_addr address{};
    // inet_pton takes exactly four decimal parts of 0 to 255.
    if (inet_pton(AF_INET, mask.c_str(), &address) != 1)
        return std::nullopt;
    const uint32_t bits = ntohl(address.s_addr);
    const uint32_t hostBits = ~bits;
    // Contiguous host bits are low ones, so adding one clears them: 0xFF & 0x100 is 0.
    if (bits == 0 || (hostBits & (hostBits + 1)) != 0)
        return std::nullopt;
    int prefix = 0;
    // Each shift drops one leading bit; 0xFFFFFF00 reaches zero after 24.
    for (uint32_t rest = bits; rest != 0; rest <<= 1)
        ++prefix;
    return prefix;
}
