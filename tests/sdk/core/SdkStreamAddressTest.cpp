// The stream address a camera gives out is one its RTSP service serves: the
// SDK's stream, opened with the camera's account, gets as far as PLAY.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "IDevice.h"
#include "IOrvStream.h"
#include "IOrvandelCameraSDK.h"
#include "SearchLogin.h"
#include "SimControl.h"

namespace {

using camvane::test::SimControl;
using nlohmann::json;

// The RTSP methods the camera has been asked, in order.
std::string Methods(SimControl& sim)
{
    // Reads the simulator's RTSP request log and joins the method names with single spaces and no
    // leading space, so requests A then B give "A B" and an empty log gives "".
    const json log = sim.Call("rtsp_log");
    std::string out;
    for (const json& r : log["requests"])
        out += (out.empty() ? "" : " ") + r["method"].get<std::string>();
    return out;
}

TEST(SdkStreamAddress, TheAddressGivenOutIsServedUpToPlay)
{
    SimControl sim;
    // The one simulated camera; its MAC is the one SearchAndLogIn looks for below, and its IP is
    // the host the expected stream address names.
    sim.SetCameras(json::array({{{"ip", "192.0.2.10"}, {"mac", "0012a0000010"}, {"model", "Orvandel-IPC2130"}}}));
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    IDeviceManager* devices = sdk->GetDeviceManager();
    SearchWaiter waiter;
    IDevice* camera = SearchAndLogIn(devices, waiter, "0012a0000010");
    ASSERT_NE(nullptr, camera);
    std::string uri;
    ASSERT_EQ(DEVICE_OK, camera->GetStreamUri(0, &uri));
    EXPECT_EQ("rtsp://192.0.2.10:554/Profile_1", uri);

    IStreamManager* streams = sdk->GetStreamManager();
    IOrvStream* stream = streams->CreateStream(uri);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(ORV_STREAM_OK, stream->Open(uri, "admin", "admin"));
    EXPECT_EQ(ORV_STREAM_OK, stream->Play());
    std::string methods;
    // Polls the simulator at most 300 times, 100 ms apart (about 30 s), and stops as soon as PLAY
    // appears in the log rather than waiting out a fixed delay.
    for (int i = 0; i < 300 && methods.find("PLAY") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        methods = Methods(sim);
    }
    // These are substring checks, so they prove each method was logged but not their order; the
    // joined log goes into the failure message.
    EXPECT_NE(std::string::npos, methods.find("DESCRIBE")) << methods;
    EXPECT_NE(std::string::npos, methods.find("SETUP")) << methods;
    EXPECT_NE(std::string::npos, methods.find("PLAY")) << methods;

    // Teardown runs in reverse of setup; the waiter that SearchAndLogIn left registered is
    // unregistered before this local goes out of scope and before the SDK is released.
    stream->Stop();
    streams->ReleaseStream(uri);
    devices->UnregisterResponser(&waiter);
    sdk->Release();
}

} // namespace
