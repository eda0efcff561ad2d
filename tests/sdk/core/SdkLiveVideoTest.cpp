// Live video the way the program plays it: the camera's stream address from
// the device, a stream from the SDK's stream manager, pictures in a window.
// The camera's stream is served by a real RTSP server on loopback in the sandbox.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "IDevice.h"
#include "IOrvStream.h"
#include "IOrvandelCameraSDK.h"
#include "SearchLogin.h"
#include "SimControl.h"
#include "TestDisplay.h"
#include "TestProcess.h"

namespace {

using camvane::test::SimControl;
using nlohmann::json;

constexpr const char* kStreamAddress = "rtsp://127.0.0.1:8554/live";
// As in the stream layer's own cases: on a crowded machine the first pictures
// took tens of seconds.
constexpr int kPicturesMs = 30000;

struct TempDir {
    std::string path;
    TempDir()
    {
        char tmpl[] = "/tmp/camvane-video-XXXXXX";
        path = mkdtemp(tmpl) ? tmpl : "";
    }
    ~TempDir()
    {
        if (!path.empty())
            streamtest::RunToEnd({"rm", "-rf", path});
    }
};

TEST(SdkLiveVideo, CameraStreamPlaysIntoAWindowThroughTheStreamManager)
{
    streamtest::TestDisplay display;
    ASSERT_TRUE(display.Ready());
    streamtest::TestWindow window(160, 120);
    ASSERT_TRUE(window.Ready());

    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string clip = dir.path + "/red.mp4";
    ASSERT_TRUE(streamtest::RunToEnd({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                      "color=c=red:s=80x60:r=10:d=20", "-pix_fmt", "yuv420p", "-g", "10", "-c:v",
                                      "libx264", clip}));
    streamtest::TestProcess server(
        {CAMVANE_STREAM_TEST_SERVER, "--port", "8554", "--user", "admin", "--password", "admin", "/live=" + clip}, 1);
    ASSERT_TRUE(streamtest::RtspServerReady(server)) << "the RTSP server did not start";

    SimControl sim;
    sim.SetCameras(json::array({{{"ip", "192.0.2.10"},
                                 {"mac", "0012a0000010"},
                                 {"model", "Orvandel-IPC2130"},
                                 {"soap", {{"stream_uri", kStreamAddress}}}}}));
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    IDeviceManager* devices = sdk->GetDeviceManager();
    SearchWaiter waiter;
    IDevice* camera = SearchAndLogIn(devices, waiter, "0012a0000010");
    ASSERT_NE(nullptr, camera);
    std::string uri;
    ASSERT_EQ(DEVICE_OK, camera->GetStreamUri(0, &uri));
    EXPECT_EQ(kStreamAddress, uri);

    IStreamManager* streams = sdk->GetStreamManager();
    IOrvStream* stream = streams->CreateStream(uri);
    ASSERT_NE(nullptr, stream);
    std::string user, password;
    camera->GetUserName(user);
    camera->GetPassword(password);
    EXPECT_EQ(ORV_STREAM_OK, stream->Open(uri, user, password));
    EXPECT_EQ(ORV_STREAM_OK, stream->SetPlayWindow(window.Id()));
    EXPECT_EQ(ORV_STREAM_OK, stream->Play());

    bool red = false;
    for (int i = 0; i < kPicturesMs / 100 && !red; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        auto pixels = window.Pixels();
        if (!pixels.empty()) {
            auto mean = window.Mean(pixels, 4, window.Width() - 4, 4, window.Height() - 4);
            red = mean.r > 180 && mean.g < 80 && mean.b < 80;
        }
    }
    EXPECT_TRUE(red) << "no picture of the camera's stream reached the window";

    stream->Stop(); // the program stops it, then the stream manager stops it again
    streams->ReleaseStream(uri);
    EXPECT_EQ(nullptr, streams->GetStream(uri));
    devices->UnregisterResponser(&waiter);
    sdk->Release();
}

} // namespace
