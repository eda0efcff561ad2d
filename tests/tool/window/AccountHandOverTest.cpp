// The account read at start reaches every camera a search creates, also the
// ones on another subnet that no login run takes, before any Connect.
#include "AccountManager.h"
#include "FakeCameras.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "IOrvandelCameraSDK.h"
#include "MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

class AccountHandOverTest : public MainWindowTest {};

TEST_F(AccountHandOverTest, CamerasOnAnotherSubnetHoldTheSavedAccountAfterTheFirstSearch)
{
    ASSERT_TRUE(AccountManager::GetInstance()->WriteAccount("admin", "Fleet-7731"));
    AccountManager::ReleaseInstance();
    fakesdk::CameraSpec spec = CameraNumber(0);
    spec.sameSegment = false;
    fakesdk::AddCamera(spec);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 10000));

    IDevice* device = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager()->FindDevice(MacOf(0));
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(device->IsDiffSegment());
    std::string user;
    std::string password;
    device->GetUserName(user);
    device->GetPassword(password);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "Fleet-7731");
}

} // namespace
