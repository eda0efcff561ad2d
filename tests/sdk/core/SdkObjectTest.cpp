/*
 * Checks that the SDK factory returns one shared object, with the same device manager on each call
 * and empty maps and stream lookups, until Release. After Release the factory gives a working
 * object again.
 */
#include <gtest/gtest.h>

#include "IOrvandelCameraSDK.h"

namespace {

TEST(OrvCameraSDK, OneObjectUntilReleased)
{
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    ASSERT_NE(nullptr, sdk);
    EXPECT_EQ(sdk, OrvandelCameraSDKFactory::GetOrvCameraSDK());
    IDeviceManager* devices = sdk->GetDeviceManager();
    EXPECT_EQ(devices, sdk->GetDeviceManager());
    EXPECT_NE(nullptr, sdk->GetStreamManager());
    EXPECT_EQ(nullptr, devices->GetDeviceMap(2));
    EXPECT_TRUE(devices->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT)->empty());
    EXPECT_EQ(nullptr, sdk->GetStreamManager()->GetStream("rtsp://192.0.2.10/h265"));
    sdk->Release();

    IOrvandelCameraSDK* again = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    ASSERT_NE(nullptr, again);
    EXPECT_NE(nullptr, again->GetDeviceManager());
    again->Release();
}

} // namespace
