/*
 * Screens the service addresses that devices return, dropping any whose host names this machine or
 * no single machine. SplitUrl cuts out the host the way a client would. IsUsableServiceHost judges
 * that host as a name, an IPv4 number in any resolver form, or a bracketed IPv6 literal.
 * UsableXAddrs applies the test to each blank-separated address.
 */
#include "PeerAddress.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool IsLocalhostName(std::string_view host)
{
    std::string lower;
    for (char c : host)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    while (!lower.empty() && lower.back() == '.')
        lower.pop_back();
    const std::string_view name = "localhost";
    // The leading dot in ".localhost" keeps "mylocalhost" usable while refusing "cam.localhost";
    // trailing dots were stripped, so "LocalHost." is refused too.
    return lower == name || (lower.size() > name.size() &&
                             lower.compare(lower.size() - name.size() - 1, std::string::npos, ".localhost") == 0);
}

bool IsUsableIpv6(const in6_addr& a)
{
    // Mapped and compatible addresses carry an IPv4 address in their last four bytes, which stay
    // in network order as IsUnicastPeer expects.
    if (IN6_IS_ADDR_V4MAPPED(&a) || IN6_IS_ADDR_V4COMPAT(&a)) {
        uint32_t v4;
        static_assert(sizeof v4 == 4, "an IPv4 address is four bytes");
        std::copy(a.s6_addr + 12, a.s6_addr + 16, reinterpret_cast<uint8_t*>(&v4));
        return IsUnicastPeer(v4);
    }
    return !IN6_IS_ADDR_LOOPBACK(&a) && !IN6_IS_ADDR_UNSPECIFIED(&a) && !IN6_IS_ADDR_MULTICAST(&a);
}

} // namespace

bool IsUnicastPeer(uint32_t networkOrder)
{
    const uint32_t first = ntohl(networkOrder) >> 24;
    return first != 0 && first != 127 && first < 224;
}

UrlParts SplitUrl(std::string_view url)
{
    UrlParts parts;
    size_t start = 0;
    size_t mark = url.find("://");
    if (mark != std::string_view::npos && url.find_first_of("/?#") > mark) {
        parts.scheme = url.substr(0, mark);
        start = mark + 3;
    }
    size_t end = url.find_first_of("/?#", start);
    std::string_view authority =
        url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (end != std::string_view::npos)
        parts.rest = url.substr(end);
    size_t at = authority.rfind('@');
    if (at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    size_t hostEnd = 0;
    if (!authority.empty() && authority[0] == '[') {
        size_t close = authority.find(']');
        hostEnd = close == std::string_view::npos ? authority.size() : close + 1;
    } else {
        hostEnd = std::min(authority.find(':'), authority.size());
    }
    parts.host = authority.substr(0, hostEnd);
    if (hostEnd < authority.size() && authority[hostEnd] == ':')
        parts.port = authority.substr(hostEnd + 1);
    return parts;
}

bool IsUsableServiceHost(std::string_view host)
{
    if (host.empty() || IsLocalhostName(host))
        return false;
    std::string text(host);
    if (text.front() == '[') {
        if (text.size() < 2 || text.back() != ']')
            return false;
        in6_addr v6{};
        // A literal that does not parse names nothing a resolver would reach.
        return inet_pton(AF_INET6, text.substr(1, text.size() - 2).c_str(), &v6) == 1 && IsUsableIpv6(v6);
    }
    // inet_aton takes every numeric form the resolver takes ("127.1", "0x7f.1").
    in_addr v4{};
    // inet_aton returns nonzero only for numeric text; any other host is a name and is accepted.
    if (inet_aton(text.c_str(), &v4) != 0)
        return IsUnicastPeer(v4.s_addr);
    return true;
}

std::string UsableXAddrs(std::string_view xaddrs)
{
    std::vector<std::string_view> kept;
    bool dropped = false;
    size_t at = 0;
    while (at < xaddrs.size()) {
        size_t begin = xaddrs.find_first_not_of(" \t\r\n", at);
        if (begin == std::string_view::npos)
            break;
        size_t end = std::min(xaddrs.find_first_of(" \t\r\n", begin), xaddrs.size());
        std::string_view url = xaddrs.substr(begin, end - begin);
        if (IsUsableServiceHost(SplitUrl(url).host))
            kept.push_back(url);
        else
            dropped = true;
        at = end;
    }
    // When nothing was dropped, the original text is returned, blanks included; otherwise the kept
    // addresses are joined by single spaces.
    if (!dropped)
        return std::string(xaddrs);
    std::string out;
    for (std::string_view url : kept) {
        if (!out.empty())
            out += ' ';
        out += url;
    }
    return out;
}
