// The process-wide lists: the failed list, the display-order copy and the
// by-value check that guards queued device pointers.
#include <gtest/gtest.h>

#include "DeviceLists.h"
#include "LoginDevice.h"

namespace {

class DeviceListsTest : public ::testing::Test {
protected:
    void SetUp() override { ClearDeviceLists(); }
    void TearDown() override { ClearDeviceLists(); }

    // Stand-ins that are compared and kept, never called.
    IDevice* Fake(int i) { return reinterpret_cast<IDevice*>(&m_slots[i]); }
    // Eight ints give eight distinct addresses for Fake; these pointers are only compared and
    // stored.
    int m_slots[8] = {};
};

TEST_F(DeviceListsTest, FailedListKeepsOrderAndEachDeviceOnce)
{
    // The mutex is held because the test reads g_failedDevices directly alongside the adds and
    // removes.
    std::lock_guard<std::mutex> lock(g_deviceListMutex);
    AddFailedDevice(Fake(2));
    AddFailedDevice(Fake(1));
    AddFailedDevice(Fake(2));
    // The second add of Fake(2) changes nothing, so the first-seen order 2, 1 stays.
    EXPECT_EQ(std::vector<IDevice*>(g_failedDevices.begin(), g_failedDevices.end()),
              (std::vector<IDevice*>{Fake(2), Fake(1)}));
    RemoveFailedDevice(Fake(2));
    RemoveFailedDevice(Fake(5)); // not listed: nothing
    EXPECT_EQ(std::vector<IDevice*>(g_failedDevices.begin(), g_failedDevices.end()), (std::vector<IDevice*>{Fake(1)}));
}

TEST_F(DeviceListsTest, SnapshotIsInDisplayOrderAndOnlyListedPointersPass)
{
    {
        // The block ends the lock before the snapshot and check calls below.
        std::lock_guard<std::mutex> lock(g_deviceListMutex);
        g_diffSegmentDevices.push_back(Fake(0));
        AddFailedDevice(Fake(1));
        AddConnectedDevice(Fake(2), "V1");
    }
    // The order is connected, then failed, then other segment: the reverse of how they were added
    // here.
    EXPECT_EQ(DeviceListsSnapshot(), (std::vector<IDevice*>{Fake(2), Fake(1), Fake(0)}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(IsListedDevice(Fake(i))) << i;
    }
    EXPECT_FALSE(IsListedDevice(Fake(3)));
    EXPECT_FALSE(IsListedDevice(nullptr));
    ClearDeviceLists();
    // After clearing, a pointer that was listed no longer passes.
    EXPECT_FALSE(IsListedDevice(Fake(2)));
    EXPECT_TRUE(DeviceListsSnapshot().empty());
}

TEST_F(DeviceListsTest, NullDeviceDoesNotLogIn) { EXPECT_FALSE(LoginDevice(nullptr)); }

} // namespace
