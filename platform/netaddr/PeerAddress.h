#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Which addresses a search may hand on as a camera's. Every device found is
// then logged in to with the fleet's password, so an answer must not be able
// to point that login at this host or at a group.

// A unicast IPv4 address that is neither loopback (127/8) nor unspecified
// (0/8); multicast, broadcast and the reserved block (224/3) are not unicast.
// Network byte order.
bool IsUnicastPeer(uint32_t networkOrder);

// The parts of a service address the way a client connects to it: text
// before "://" (when no '/', '?' or '#' comes earlier) is the scheme; the
// authority runs to the next '/', '?' or '#'; user info up to its last '@'
// is dropped; the host is a bracketed IPv6 literal (brackets kept) or runs to
// the first ':'. The parts view into the text.
struct UrlParts {
    std::string_view scheme; // empty when there is none
    std::string_view host;
    std::string_view port; // the text after the host's ':', whatever it is
    std::string_view rest; // from the first '/', '?' or '#' on; may be empty
};
UrlParts SplitUrl(std::string_view url);

// False for a host that names this machine or no single machine: loopback
// and unspecified addresses (in any numeric form the resolver takes, such as
// "127.1"), "localhost" and names under it, broadcast and multicast
// addresses, IPv6 ones included, and an empty host.
bool IsUsableServiceHost(std::string_view host);

// The blank separated addresses of an XAddrs text without those whose host
// is not usable; the text as it stands when every address is usable.
std::string UsableXAddrs(std::string_view xaddrs);
