// The checks of typed addresses, masks and ports, at their edges.
#include <gtest/gtest.h>

#include "AddressText.h"

namespace {

TEST(AddressTextTest, HostAddressesMasksAndPorts)
{
    const struct {
        const char* text;
        bool host;
        int prefix; // 0: not a mask of a subnet with hosts
        bool port;
    } cases[] = {
        {"192.0.2.1", true, 0, false},
        {"1.0.0.0", true, 0, false},
        {"223.255.255.254", true, 0, false},
        {"0.1.2.3", false, 0, false},
        {"127.0.0.1", false, 0, false},
        {"224.0.0.1", false, 0, false},
        {"255.255.255.255", false, 0, false},
        {"192.0.2.01", false, 0, false},
        {"192.0.2.256", false, 0, false},
        {"192.0.2", false, 0, false},
        {"192.0.2.1.", false, 0, false},
        {" 192.0.2.1", false, 0, false},
        {"192.0.2.1\n", false, 0, false},
        {"", false, 0, false},
        {"128.0.0.0", true, 1, false},
        {"255.255.255.252", false, 30, false},
        {"255.255.255.254", false, 0, false},
        {"255.255.0.0", false, 16, false},
        {"255.0.255.0", false, 0, false},
        {"0.0.0.0", false, 0, false},
        {"1", false, 0, true},
        {"80", false, 0, true},
        {"65535", false, 0, true},
        {"00080", false, 0, true},
        {"0", false, 0, false},
        {"65536", false, 0, false},
        {"000080", false, 0, false},
        {"+80", false, 0, false},
        {"8O", false, 0, false},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(IsHostAddressText(text), c.host) << c.text;
        EXPECT_EQ(MaskPrefixLength(text).value_or(0), c.prefix) << c.text;
        EXPECT_EQ(IsPortText(text), c.port) << c.text;
    }
    EXPECT_FALSE(IsPortText(QStringLiteral("\u0668\u0660"))); // digits of another script
    // The octets are packed most significant first: 192 is 0xC0, then 0x00, 0x02 and 0x01.
    EXPECT_EQ(ParseDottedIPv4(QStringLiteral("192.0.2.1")), 0xC0000201u);
}

TEST(AddressTextTest, GatewaysOfAHost)
{
    const uint32_t host = *ParseDottedIPv4(QStringLiteral("192.0.2.10"));
    const struct {
        const char* gateway;
        int prefix;
        bool accepted;
    } cases[] = {
        {"192.0.2.1", 24, true},    {"192.0.2.254", 24, true}, {"192.0.2.10", 24, false}, {"192.0.2.0", 24, false},
        {"192.0.2.255", 24, false}, {"192.0.3.1", 24, false},  {"192.0.3.1", 23, true},   {"192.0.2.9", 30, true},
        {"192.0.2.12", 30, false},  {"192.0.2.11", 30, false}, {"", 24, false},           {"224.0.2.1", 24, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsGatewayText(QString::fromLatin1(c.gateway), host, c.prefix), c.accepted)
            << c.gateway << "/" << c.prefix;
    }
    // A host of a subnet is neither its network address nor its broadcast address.
    EXPECT_TRUE(IsSubnetHost(host, 24));
    EXPECT_FALSE(IsSubnetHost(*ParseDottedIPv4(QStringLiteral("192.0.2.8")), 30));  // the subnet
    EXPECT_FALSE(IsSubnetHost(*ParseDottedIPv4(QStringLiteral("192.0.2.11")), 30)); // its broadcast
}

} // namespace
