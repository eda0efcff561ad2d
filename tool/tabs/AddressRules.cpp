/*
 * Decides whether a typed start, end, mask and optional gateway may be sent to cameras, and
 * returns the first rule broken. CheckAddressRange judges the texts with the AddressText helpers,
 * then compares the two ends as numbers in host byte order. CheckHostAddressing runs it on a range
 * whose two ends are the same address. It then folds the faults into the one field a single-camera
 * form should mark.
 */
#include "AddressRules.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "AddressText.h"

namespace {

// Used for the prefixes 1 to 30 that MaskPrefixLength lets through; 24 gives 0xFFFFFF00.
uint32_t MaskBits(int prefix) { return ~uint32_t(0) << (32 - prefix); }

} // namespace

RangeFault CheckAddressRange(const QString& start, const QString& end, const QString& mask,
                             const std::optional<QString>& gateway, const QString& localAddress)
{
    if (!IsHostAddressText(start)) {
        return RangeFault::Start;
    }
    if (!IsHostAddressText(end)) {
        return RangeFault::End;
    }
    const std::optional<int> prefix = MaskPrefixLength(mask);
    if (!prefix.has_value()) {
        return RangeFault::Mask;
    }
    // Both texts passed IsHostAddressText, which accepts only what ParseDottedIPv4 parses, so both
    // values are present.
    uint32_t low = *ParseDottedIPv4(start);
    uint32_t high = *ParseDottedIPv4(end);
    if (!IsSubnetHost(low, *prefix)) {
        return RangeFault::Start;
    }
    if (!IsSubnetHost(high, *prefix)) {
        return RangeFault::End;
    }
    const uint32_t subnet = MaskBits(*prefix);
    if ((low & subnet) != (high & subnet)) {
        return RangeFault::TwoSubnets;
    }
    if (low > high) {
        std::swap(low, high); // a range typed backwards is the same range
    }
    if (gateway.has_value()) {
        const std::optional<uint32_t> router = ParseDottedIPv4(*gateway);
        if (router.has_value() && *router >= low && *router <= high) {
            return RangeFault::HoldsGateway;
        }
        if (!IsGatewayText(*gateway, low, *prefix)) {
            return RangeFault::Gateway;
        }
    }
    const std::optional<uint32_t> local = ParseDottedIPv4(localAddress);
    if (local.has_value() && *local >= low && *local <= high) {
        return RangeFault::HoldsLocal;
    }
    return RangeFault::None;
}

AddressFault CheckHostAddressing(const QString& address, const QString& mask, const std::optional<QString>& gateway,
                                 const QString& localAddress)
{
    // Start and end are the same text, so TwoSubnets cannot come back, and an address equal to
    // this computer's comes back as HoldsLocal.
    switch (CheckAddressRange(address, address, mask, gateway, localAddress)) {
    case RangeFault::None: return AddressFault::None;
    case RangeFault::Mask: return AddressFault::Mask;
    case RangeFault::Gateway:
    case RangeFault::HoldsGateway: // the camera would answer for its own router
        return AddressFault::Gateway;
    case RangeFault::Start:
    case RangeFault::End:
    case RangeFault::TwoSubnets:
    case RangeFault::HoldsLocal: break;
    }
    return AddressFault::Address;
}
