/*
 * Parses and judges dotted IPv4 texts. ParseDottedIPv4 is the only parser, and the host, mask and
 * gateway checks build on its host-order value; IsPortText stands apart.
 */
#include "AddressText.h"

#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>

#include "PeerAddress.h"

namespace {

const QRegularExpression& DottedPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A((\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])[.]){3}(\\d|[1-9]\\d|1\\d\\d|2[0-4]\\d|25[0-5])\\z"));
    return pattern;
}

} // namespace

std::optional<uint32_t> ParseDottedIPv4(const QString& text)
{
    if (!DottedPattern().match(text).hasMatch()) {
        return std::nullopt;
    }
    uint32_t address = 0;
    for (const QString& part : text.split(QLatin1Char('.'))) {
        address = (address << 8) | part.toUInt();
    }
    return address;
}

bool IsHostAddressText(const QString& text)
{
    const std::optional<uint32_t> address = ParseDottedIPv4(text);
    // IsUnicastPeer is given the address in network byte order.
    return address.has_value() && IsUnicastPeer(htonl(*address));
}

std::optional<int> MaskPrefixLength(const QString& text)
{
    const std::optional<uint32_t> mask = ParseDottedIPv4(text);
    if (!mask.has_value()) {
        return std::nullopt;
    }
    // Contiguous: the inverted mask plus one is a power of two.
    const uint32_t hostBits = ~*mask;
    if ((hostBits & (hostBits + 1)) != 0) {
        return std::nullopt;
    }
    int prefix = 0;
    for (uint32_t bits = *mask; bits != 0; bits <<= 1) {
        ++prefix;
    }
    if (prefix < 1 || prefix > 30) {
        return std::nullopt;
    }
    return prefix;
}

namespace {

// A prefix of 0 gives the empty mask here, because shifting a 32-bit value by 32 is undefined.
uint32_t MaskOf(int prefix) { return prefix <= 0 ? 0 : ~uint32_t(0) << (32 - prefix); }

} // namespace

bool IsSubnetHost(uint32_t address, int prefix)
{
    const uint32_t hostBits = ~MaskOf(prefix);
    const uint32_t host = address & hostBits;
    return host != 0 && host != hostBits;
}

bool IsGatewayText(const QString& text, uint32_t address, int prefix)
{
    const std::optional<uint32_t> gateway = ParseDottedIPv4(text);
    return gateway.has_value() && IsHostAddressText(text) && *gateway != address &&
           (*gateway & MaskOf(prefix)) == (address & MaskOf(prefix)) && IsSubnetHost(*gateway, prefix);
}

bool IsPortText(const QString& text)
{
    // Five characters keep the value at 99999 or less, so toInt cannot overflow; leading zeros, as
    // in "00080", still pass.
    if (text.isEmpty() || text.size() > 5) {
        return false;
    }
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    const int port = text.toInt();
    return port >= 1 && port <= 65535;
}
