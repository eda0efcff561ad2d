// Which peers and service hosts the searches hand on, and the same-segment rule.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "PeerAddress.h"
#include "SameSegment.h"

namespace {

TEST(PeerAddress, UnicastPeers)
{
    struct Case {
        const char* address;
        bool unicast;
    } cases[] = {
        {"192.0.2.10", true},   {"169.254.3.4", true},      {"1.0.0.0", true},    {"223.255.255.254", true},
        {"0.0.0.0", false},     {"0.1.2.3", false},         {"127.0.0.1", false}, {"127.255.255.254", false},
        {"224.0.0.251", false}, {"239.255.255.250", false}, {"240.0.0.1", false}, {"255.255.255.255", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.unicast, IsUnicastPeer(inet_addr(c.address))) << c.address;
}

// Loopback must be refused in every spelling the table lists: dotted, short "127.1", hex and plain
// decimal. The name localhost is refused in any letter case, with a trailing dot and as a
// subdomain. Bracketed IPv6 loopback, unspecified and multicast addresses, and the v4-mapped form
// of a loopback address, are refused too, while a v4-mapped ordinary address is usable.
TEST(PeerAddress, UsableServiceHosts)
{
    struct Case {
        const char* host;
        bool usable;
    } cases[] = {
        {"192.0.2.10", true},
        {"169.254.3.4", true},
        {"camera.local", true},
        {"[2001:db8::1]", true},
        {"127.0.0.1", false},
        {"127.9.9.9", false},
        {"127.1", false},
        {"0x7f000001", false},
        {"2130706433", false},
        {"0.0.0.0", false},
        {"0", false},
        {"0.1.2.3", false},
        {"255.255.255.255", false},
        {"224.0.0.251", false},
        {"239.255.255.250", false},
        {"240.0.0.1", false},
        {"localhost", false},
        {"LocalHost.", false},
        {"cam.localhost", false},
        {"[::1]", false},
        {"[::]", false},
        {"[ff02::1]", false},
        {"[::ffff:127.0.0.1]", false},
        {"[::ffff:192.0.2.1]", true},
        {"[::1", false},
        {"[not-v6]", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.usable, IsUsableServiceHost(c.host)) << c.host;
}

TEST(PeerAddress, SplitUrlFindsTheHostAClientWouldConnectTo)
{
    struct Case {
        const char* url;
        const char *scheme, *host, *port, *rest;
    } cases[] = {
        {"http://192.0.2.10:80/onvif/x?a#b", "http", "192.0.2.10", "80", "/onvif/x?a#b"},
        {"http://u:p@127.0.0.1:81/x", "http", "127.0.0.1", "81", "/x"},
        {"http://192.0.2.10@127.0.0.1/x", "http", "127.0.0.1", "", "/x"},
        {"https://[::1]:8443/x", "https", "[::1]", "8443", "/x"},
        {"http://[::1/x", "http", "[::1", "", "/x"},
        {"127.0.0.1:8099/x", "", "127.0.0.1", "8099", "/x"},
        {"http://127.0.0.1?x://y", "http", "127.0.0.1", "", "?x://y"},
        {"/x://y", "", "", "", "/x://y"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        UrlParts p = SplitUrl(c.url);
        EXPECT_EQ(c.scheme, p.scheme) << c.url;
        EXPECT_EQ(c.host, p.host) << c.url;
        EXPECT_EQ(c.port, p.port) << c.url;
        EXPECT_EQ(c.rest, p.rest) << c.url;
    }
}

TEST(SameSegment, Table)
{
    struct Case {
        const char* sender;
        const char* local;
        bool same;
    };
    const Case cases[] = {
        {"169.254.10.20", "192.168.1.5", false}, {"169.254.10.20", "169.254.1.1", true},
        {"10.169.254.7", "10.0.0.1", true},      {"192.168.1.7", "192.168.1.5", true},
        {"192.168.1.7", "169.254.1.1", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.same, IsSameSegment(inet_addr(c.sender), inet_addr(c.local))) << c.sender << " from " << c.local;
}

} // namespace
