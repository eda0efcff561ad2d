// The addresses a static batch leaves out, read from the fake SDK's two
// device maps after a search and after readdresses of the devices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AddressesInUse.h"
#include "FakeCameras.h"
#include "IDevice.h"

namespace {

class AddressesInUseTest : public ::testing::Test {
protected:
    void SetUp() override { fakesdk::Reset(); }
    void TearDown() override { fakesdk::Reset(); }
};

TEST_F(AddressesInUseTest, EveryCameraButTheChangedOnesAndThisComputer)
{
    // Cameras 0 and 1 on this subnet, 2 and 3 on another.
    struct Case {
        const char* name;
        std::set<int> changed;    // the batch's own cameras
        int readdressed;          // -1: none; else this camera, readdressed from its other subnet
        bool toDhcp;              // the readdress asked for DHCP instead of kNewAddress
        const char* localAddress; // the address chosen under the language button
        std::set<std::string> inUse;
    } const cases[] = {
        {"both maps and this computer",
         {},
         -1,
         false,
         "192.0.2.1",
         {"192.0.2.1", "192.0.2.10", "192.0.2.11", "169.254.0.12", "169.254.0.13"}},
        {"the batch's own cameras stay free",
         {0, 2},
         -1,
         false,
         "192.0.2.1",
         {"192.0.2.1", "192.0.2.11", "169.254.0.13"}},
        {"no address chosen", {}, -1, false, "", {"192.0.2.10", "192.0.2.11", "169.254.0.12", "169.254.0.13"}},
        {"a readdressed camera at its new address",
         {},
         3,
         false,
         "192.0.2.1",
         {"192.0.2.1", "192.0.2.10", "192.0.2.11", "169.254.0.12", "192.0.2.190"}},
        {"a camera readdressed to DHCP holds no known address",
         {},
         3,
         true,
         "192.0.2.1",
         {"192.0.2.1", "192.0.2.10", "192.0.2.11", "169.254.0.12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fakesdk::Reset();
        for (int number = 0; number < 4; ++number) {
            fakesdk::CameraSpec spec = CameraNumber(number);
            spec.sameSegment = number < 2;
            spec.network.ip = (number < 2 ? "192.0.2." : "169.254.0.") + std::to_string(10 + number);
            fakesdk::AddCamera(spec);
        }
        ASSERT_TRUE(SearchNow());
        if (c.readdressed >= 0) {
            IDevice* device = Manager()->FindDevice(MacOf(c.readdressed));
            ASSERT_NE(device, nullptr);
            device->SetMulticastMode(true);
            bool rebootNeeded = false;
            ASSERT_EQ(device->SetNetwork("192.0.2.1", c.toDhcp, c.toDhcp ? "" : "192.0.2.190",
                                         c.toDhcp ? "" : "255.255.255.0", c.toDhcp ? "" : "192.0.2.254", &rebootNeeded),
                      0);
        }
        std::set<IDevice*> changed;
        for (int number : c.changed) {
            changed.insert(Manager()->FindDevice(MacOf(number)));
        }
        const std::vector<std::string> found = AddressesInUse(Manager(), changed, c.localAddress);
        EXPECT_EQ(std::set<std::string>(found.begin(), found.end()), c.inUse);
        EXPECT_EQ(found.size(), c.inUse.size()) << "an address listed twice";
    }
    EXPECT_EQ(AddressesInUse(nullptr, {}, "192.0.2.1"), std::vector<std::string>{"192.0.2.1"});
}

} // namespace
