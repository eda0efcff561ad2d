// Address arithmetic of the batch network tab, and the pool counted without being listed.
#include <gtest/gtest.h>

#include "AddressPool.h"

namespace {

TEST(AddressPool, TextsReadLenientlyIntoThirtyTwoBits)
{
    struct Case {
        const char* text;
        std::uint32_t number;
    } const cases[] = {
        {"192.0.2.7", 0xC0000207u},
        {"0.0.0.0", 0u},
        {"255.255.255.255", 0xFFFFFFFFu},
        {"10.1", 0x0A010000u}, // missing parts read as 0
        {"", 0u},
        {"a.b.c.d", 0u}, // no digits
        {"10.0.0.7x", 0x0A000007u},
        {"1.2.3.4.5", 0x01020304u}, // leading digits, fourth part to the end
        {"256.0.0.1", 0x00000001u},
        {"1.2.3.99999999999", 0x4978EAFFu}, // parts wrap modulo 2^32
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IPToNumber(c.text), c.number) << c.text;
    }
    EXPECT_EQ(NumberToIP(0u), "0.0.0.0");
    EXPECT_EQ(NumberToIP(0xC0000207u), "192.0.2.7");
    EXPECT_EQ(NumberToIP(0xFFFFFFFFu), "255.255.255.255");
}

TEST(AddressPool, CountsTheWholeSpaceWithoutListingIt)
{
    AddressPool whole(0xFFFFFFFFu, 0u);
    EXPECT_EQ(whole.RangeSize(), 0x100000000ull);
    EXPECT_EQ(whole.FreeCount(), 0xFFFFFE00ull);
    whole.Exclude({"0.0.0.1", "255.255.254.0", "10.0.0.010", "not an address"});
    EXPECT_EQ(whole.FreeCount(), 0xFFFFFE00ull - 1); // only the plainly written address inside the usable part
    EXPECT_EQ(whole.Take(3), (std::vector<std::string>{"0.0.0.0", "0.0.0.2", "0.0.0.3"}));

    AddressPool top(IPToNumber("255.255.254.0"), IPToNumber("255.255.255.255"));
    EXPECT_EQ(top.RangeSize(), 512u);
    EXPECT_EQ(top.FreeCount(), 0u);
    EXPECT_TRUE(top.Take(1).empty());

    AddressPool one(IPToNumber("192.0.2.9"), IPToNumber("192.0.2.9"));
    EXPECT_EQ(one.Take(5), std::vector<std::string>{"192.0.2.9"});
    one.Exclude({"192.0.2.9", "192.0.2.9"});
    EXPECT_EQ(one.FreeCount(), 0u);
}

} // namespace
