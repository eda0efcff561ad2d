// The host's adapter MAC list that the address assignment picks its local MAC from.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "AdapterMacs.h"

namespace {

using camvane::AdapterLink;

TEST(AdapterMacs, InterfaceOrderWithoutLoopbackShortOrZeroAddresses)
{
    std::vector<AdapterLink> links = {
        {3, false, {0x52, 0x54, 0x00, 0x0a, 0x0b, 0x0c}},
        {1, true, {0, 0, 0, 0, 0, 0}}, // lo
        {2, false, {0x00, 0x12, 0xab, 0xcd, 0xef, 0x01}},
        {4, false, {}},                                               // tun: no address
        {5, false, {0, 0, 0, 0, 0, 0}},                               // all zero
        {6, false, {0x52, 0x54, 0x00, 0x0a, 0x0b, 0x0c}},             // bridge with its port's MAC
        {7, true, {0x02, 0, 0, 0, 0, 1}},                             // loopback with an address
        {8, false, {0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}}, // longer address: first six
        {9, false, {0x01, 0x02, 0x03, 0x04, 0x05}},                   // too short
    };
    EXPECT_EQ((std::vector<std::string>{"0012ABCDEF01", "5254000A0B0C", "FEDCBA987654"}), camvane::MacTextsOf(links));
}

TEST(AdapterMacs, HostListIsUpperCaseHexAppendedOnce)
{
    std::vector<std::string> macs;
    camvane::GetLocalMacAddresses(macs);
    const std::regex mac("[0-9A-F]{12}");
    for (const std::string& m : macs) {
        EXPECT_TRUE(std::regex_match(m, mac)) << m;
        EXPECT_NE("000000000000", m);
    }
    std::vector<std::string> again = macs;
    camvane::GetLocalMacAddresses(again);
    EXPECT_EQ(macs, again);
}

} // namespace
