// The fake devices: state that follows the real device, scripts, latches,
// delays and the call log.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <future>

#include "FakeSdkTestSupport.h"

namespace fakesdk::test {
namespace {

// The one camera most tests use. The call log names this device's calls by this MAC, and the
// filters below match on it.
const std::string kMac = "0002D1000010";

class FakeDeviceTest : public FakeSdkTest {
protected:
    // Adds a camera that accepts only admin/secret. It carries a firmware version and a first DNS
    // server that the tests later read back through the device.
    Camera& AddProtectedCamera()
    {
        CameraSpec spec = CameraAt(10, kMac);
        spec.userName = "admin";
        spec.password = "secret";
        spec.firmwareVersion = "V2.1.0";
        spec.network.dns1 = "198.51.100.53";
        return AddCamera(spec);
    }
    // Logs the found device in with the camera's credentials. It uses EXPECT rather than ASSERT,
    // so a failed login is reported and the test goes on.
    IDevice* LoggedIn()
    {
        IDevice* device = DeviceOf(kMac);
        device->SetUserName("admin");
        device->SetPassword("secret");
        EXPECT_EQ(DEVICE_OK, device->Login());
        return device;
    }
};

TEST_F(FakeDeviceTest, LoginFollowsTheRealDevice)
{
    Camera& camera = AddProtectedCamera();
    IDevice* device = DeviceOf(kMac);
    // The camera has a password, so empty credentials are refused. A failed credential check comes
    // back as the capabilities error.
    EXPECT_EQ(DEVICE_ERR_CAPABILITIES, device->Login()); // no credentials
    device->SetUserName("admin");
    device->SetPassword("wrong");
    EXPECT_EQ(DEVICE_ERR_CAPABILITIES, device->Login());
    EXPECT_EQ("", device->GetHostname()); // not asked without a passed capabilities request

    device->SetPassword("secret");
    // A scripted Login result replaces success even with the right credentials, and the device
    // stays logged out.
    camera.SetResult(Op::Login, DEVICE_ERR_DEVICE_INFO);
    EXPECT_EQ(DEVICE_ERR_DEVICE_INFO, device->Login());
    EXPECT_FALSE(device->IsLoggedIn());
    camera.SetResult(Op::Login, 0);
    EXPECT_EQ(DEVICE_OK, device->Login());
    EXPECT_TRUE(device->IsLoggedIn());
    EXPECT_EQ("V2.1.0", device->GetFirmwareVersion());
    // The program sets the connect state and refreshes the records itself.
    EXPECT_EQ(CONNECT_STATE_NONE, device->GetConnectState());
    EXPECT_EQ("", device->GetBasicInfo()->hostname);
    camera.SetResult(Op::Login, DEVICE_ERR_CAPABILITIES);
    EXPECT_EQ(DEVICE_OK, device->Login()); // once logged in nothing is asked

    // Only a refresh fills the records. Hostname and video format here are CameraSpec's defaults;
    // the firmware and DNS server come from AddProtectedCamera.
    EXPECT_EQ(DEVICE_OK, device->RefreshAll());
    EXPECT_EQ("IPCamera", device->GetBasicInfo()->hostname);
    EXPECT_EQ("V2.1.0", device->GetBasicInfo()->firmwareVersion);
    EXPECT_EQ("PAL", device->GetBasicInfo()->videoFormat);
    EXPECT_EQ("255.255.255.0", device->GetNetworkSettings()->mask);
    EXPECT_EQ("198.51.100.53", device->GetNetworkSettings()->dns1);

    std::string password;
    device->GetPassword(password);
    EXPECT_EQ("secret", password);
}

TEST_F(FakeDeviceTest, ScriptedResultsComeBackAndZeroRestoresNormalWork)
{
    Camera& camera = AddProtectedCamera();
    IDevice* device = LoggedIn();
    bool dhcp = false, reboot = false;
    std::string ip, mask, gateway, uri;
    int format = 0;
    // One operation, the failure code to script for it, and a call that runs it. The codes need
    // not match the operation; RefreshCapabilities even passes -1 through unchanged.
    struct Case {
        Op op;
        int code;
        std::function<int()> call;
    };
    const Case cases[] = {
        {Op::SetHostname, DEVICE_ERR_SET_HOSTNAME, [&] { return device->SetHostname("renamed"); }},
        {Op::SetNetwork, DEVICE_ERR_SET_NETWORK,
         [&] { return device->SetNetwork("192.0.2.1", false, "", "255.255.255.0", "", &reboot); }},
        {Op::GetNetworkInfo, DEVICE_ERR_GET_NETWORK,
         [&] { return device->GetNetworkInfo(&dhcp, &ip, &mask, &gateway); }},
        {Op::SetDNS, DEVICE_ERR_SET_DNS, [&] { return device->SetDNS(false, "203.0.113.1", ""); }},
        {Op::GetStreamUri, DEVICE_ERR_NO_SUB_PROFILE, [&] { return device->GetStreamUri(1, &uri); }},
        {Op::SetVideoFormat, DEVICE_ERR_SET_VIDEO_FORMAT, [&] { return device->SetVideoFormat(VIDEO_FORMAT_NTSC); }},
        {Op::GetVideoFormat, DEVICE_ERR_GET_VIDEO_FORMAT, [&] { return device->GetVideoFormat(&format); }},
        {Op::SetTimeSettings, DEVICE_ERR_SET_TIME, [&] { return device->SetTimeSettings("CST-8", 1, false); }},
        {Op::SetNTP, DEVICE_ERR_SET_NTP, [&] { return device->SetNTP(false, "198.51.100.123"); }},
        {Op::EnableDHCP, DEVICE_ERR_ENABLE_DHCP, [&] { return device->EnableDHCP(true, "192.0.2.1"); }},
        {Op::RefreshAll, DEVICE_ERR_GET_DNS, [&] { return device->RefreshAll(); }},
        {Op::RefreshCapabilities, -1, [&] { return device->RefreshCapabilities(); }},
    };
    // Each case runs twice, scripted and then with 0, and all cases share one device, so order
    // matters. The SetNetwork case sends an empty address, which keeps the cached one and the
    // services, so the later GetNetworkInfo with 0 still succeeds.
    for (const Case& c : cases) {
        SCOPED_TRACE(OpName(c.op));
        camera.SetResult(c.op, c.code);
        EXPECT_EQ(c.code, c.call());
        camera.SetResult(c.op, 0);
        EXPECT_EQ(DEVICE_OK, c.call());
    }
    // Operations that return text give an empty string instead of a code while a result is
    // scripted.
    camera.SetResult(Op::RefreshFirmwareVersion, 1);
    EXPECT_EQ("", device->RefreshFirmwareVersion());
    camera.SetResult(Op::GetHostname, 1);
    EXPECT_EQ("", device->GetHostname());
}

TEST_F(FakeDeviceTest, ChangesReachTheCameraAndTheCachesAsOnTheRealDevice)
{
    Camera& camera = AddProtectedCamera();
    IDevice* device = DeviceOf(kMac);
    bool reboot = false;
    // Before login, the static road refuses with the login error ahead of any other check.
    EXPECT_EQ(DEVICE_ERR_NOT_LOGGED_IN, device->SetNetwork("192.0.2.1", false, "192.0.2.50", "", "", &reboot));
    device = LoggedIn();

    EXPECT_EQ(DEVICE_OK, device->SetHostname("Gate"));
    EXPECT_EQ("Gate", device->GetHostname());
    EXPECT_EQ("Gate", device->GetBasicInfo()->hostname);
    EXPECT_EQ(DEVICE_OK, device->SetVideoFormat(VIDEO_FORMAT_NTSC));
    EXPECT_EQ("NTSC", device->GetBasicInfo()->videoFormat);
    EXPECT_EQ(DEVICE_ERR_SET_VIDEO_FORMAT, device->SetVideoFormat(0));

    // A service address with its own port, to show SetNetwork rebuilding it.
    device->SetDeviceServiceUrl("http://192.0.2.10:8080/onvif/device_service");
    EXPECT_EQ("8080", device->GetPort());
    // The empty gateway keeps the camera's old one, which is checked after the refresh below.
    // reboot is true from CameraSpec's default rebootAfterNetworkChange.
    EXPECT_EQ(DEVICE_OK, device->SetNetwork("192.0.2.1", false, "192.0.2.50", "255.255.0.0", "", &reboot));
    EXPECT_TRUE(reboot);
    EXPECT_TRUE(device->IsChanged());
    EXPECT_EQ("192.0.2.50", device->GetIP());
    EXPECT_EQ("255.255.0.0", device->GetNetworkSettings()->mask);
    EXPECT_EQ("", device->GetPort()); // the service address was rebuilt from the new address
    EXPECT_EQ("192.0.2.50", camera.State().network.ip);

    // The old service addresses are stale until the camera answers again.
    bool dhcp = true;
    std::string ip, mask, gateway;
    // The address changed, so the read fails. The failure branch still writes the cached new
    // address into ip.
    EXPECT_EQ(DEVICE_ERR_GET_NETWORK, device->GetNetworkInfo(&dhcp, &ip, &mask, &gateway));
    EXPECT_EQ("192.0.2.50", ip);
    // RefreshCapabilities restores the services, after which the read comes from the camera.
    EXPECT_EQ(0, device->RefreshCapabilities());
    EXPECT_EQ(DEVICE_OK, device->GetNetworkInfo(&dhcp, &ip, &mask, &gateway));
    EXPECT_FALSE(dhcp);
    EXPECT_EQ("192.0.2.1", gateway);

    // A search replaces the device objects, so the device is looked up again. The new one takes
    // its address from the search and has no changed mark.
    SearchAndWait(); // the camera is found at its new address
    device = Manager()->FindDevice(kMac);
    EXPECT_EQ("192.0.2.50", device->GetIP());
    EXPECT_FALSE(device->IsChanged());
}

TEST_F(FakeDeviceTest, TheMulticastRoadNeedsNoLoginAndTakesTheDefaultCredentials)
{
    CameraSpec spec = CameraAt(10, kMac);
    // Not on the same segment, so the search files the camera in the different-segment map.
    spec.sameSegment = false;
    spec.network.ip = "169.254.7.8";
    AddCamera(spec);
    IDevice* device = DeviceOf(kMac);
    ASSERT_EQ(device, Manager()->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT)->at(kMac));
    device->SetMulticastMode(true);
    EXPECT_TRUE(device->IsDiffSegment());
    bool reboot = false;
    // No login is made. On the multicast road the change goes through, reports a reboot whatever
    // the camera says, and takes the address sent.
    EXPECT_EQ(DEVICE_OK, device->SetNetwork("192.0.2.1", false, "192.0.2.60", "255.255.255.0", "192.0.2.1", &reboot));
    EXPECT_TRUE(reboot);
    EXPECT_EQ("192.0.2.60", device->GetIP());
    std::string user;
    // The multicast change filled the empty user name with the default.
    device->GetUserName(user);
    EXPECT_EQ("admin", user);

    // On this road EnableDHCP empties the address and caches DHCP as on.
    EXPECT_EQ(DEVICE_OK, device->EnableDHCP(true, "192.0.2.1"));
    EXPECT_EQ("", device->GetIP());
    EXPECT_TRUE(device->GetNetworkSettings()->dhcp);
}

TEST_F(FakeDeviceTest, FirmwareUpgradeOpensTheFileAndBringsTheNewVersion)
{
    AddProtectedCamera().Change([](CameraSpec& spec) { spec.firmwareAfterUpgrade = "V3.0.0"; });
    IDevice* device = LoggedIn();
    // A file that cannot be opened fails the upgrade with the upload error.
    EXPECT_EQ(DEVICE_ERR_UPLOAD_FILE, device->UpgradeFirmware(L"/nonexistent/firmware.bin"));
    // The process id in the name keeps parallel runs of the test from sharing the file.
    std::string name = ::testing::TempDir() + std::to_string(getpid()) + "-fakesdk_firmware.bin";
    std::ofstream(name) << "firmware";
    // The narrow path is widened byte by byte, which holds for an ASCII path. The log shows the
    // narrow path again, as checked below.
    EXPECT_EQ(DEVICE_OK, device->UpgradeFirmware(std::wstring(name.begin(), name.end())));
    std::remove(name.c_str());
    EXPECT_EQ("V2.1.0", device->GetFirmwareVersion()); // cached until asked again
    EXPECT_EQ("V3.0.0", device->RefreshFirmwareVersion());
    EXPECT_EQ(name, CallsOf("UpgradeFirmware").back().args);
}

TEST_F(FakeDeviceTest, AStoppableUpgradeTellsTheCameraThenWaitsThenUploadsAsTheRealDevice)
{
    Camera& camera = AddProtectedCamera();
    IDevice* device = LoggedIn();
    std::string name = ::testing::TempDir() + std::to_string(getpid()) + "-fakesdk_stopped_firmware.bin";
    std::ofstream(name) << "firmware";
    const std::vector<std::string> steps = {"StartFirmwareUpgrade", "UpgradeFirmware"};
    // When each case's stop turns true: at once, once the camera has been told of the upgrade, or
    // never.
    enum class Stop { Asked, OnceTold, Never };
    struct Case {
        const char* what;
        Stop stop;
        std::chrono::milliseconds delay;
        int result;
        std::vector<std::string> seen;
    } cases[] = {
        {"stop asked before", Stop::Asked, 0ms, DEVICE_ERR_UPLOAD_FILE, {}},
        {"stop during the camera's wait", Stop::OnceTold, 60s, DEVICE_ERR_UPLOAD_FILE, {"StartFirmwareUpgrade"}},
        {"no stop", Stop::Never, 20ms, DEVICE_OK, steps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wait the camera asks for before the upload. In the middle case it is 60 s, so that
        // case would take a minute unless the wait ends on the stop.
        camera.Change([&](CameraSpec& spec) { spec.uploadDelay = c.delay; });
        // Emptied per case, so the stop and the step filter see only this case's calls.
        ClearCalls();
        // The upgrade asks this between its steps. OnceTold turns true as soon as the log holds a
        // StartFirmwareUpgrade.
        auto stopAsked = [&] {
            return c.stop == Stop::Asked || (c.stop == Stop::OnceTold && CountCalls("StartFirmwareUpgrade") > 0);
        };
        EXPECT_EQ(c.result, device->UpgradeFirmwareUnlessStopped(std::wstring(name.begin(), name.end()), stopAsked));
        std::vector<std::string> seen;
        for (const Call& call : Calls())
            if (call.object == kMac && std::find(steps.begin(), steps.end(), call.op) != steps.end())
                seen.push_back(call.op);
        EXPECT_EQ(c.seen, seen);
    }
    std::remove(name.c_str());
}

// A login asks its stop before each request after the first, as the real
// one: the name is written back only when no stop came before it.
TEST_F(FakeDeviceTest, AStoppableLoginEndsBetweenItsRequestsAsTheRealDevice)
{
    AddProtectedCamera();
    const struct {
        const char* what;
        size_t stopAfterCalls; // the stop is asked once the log holds this many of this device's steps
        int result;
        std::vector<std::string> seen;
    } cases[] = {
        {"stop once the first request is answered", 1, DEVICE_ERR_GET_HOSTNAME, {"Login"}},
        {"stop once the name is written back", 2, DEVICE_ERR_DEVICE_INFO, {"Login", "WriteBackHostname"}},
        {"no stop", 99, DEVICE_OK, {"Login", "WriteBackHostname"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCalls();
        // Each case starts a fresh login. The earlier cases' logins failed, so the device is still
        // logged out.
        IDevice* device = DeviceOf(kMac);
        device->SetUserName("admin");
        device->SetPassword("secret");
        // This device's Login and WriteBackHostname calls, in log order. The stop below counts
        // them each time it is asked.
        auto seen = [] {
            std::vector<std::string> steps;
            for (const Call& call : Calls())
                if (call.object == kMac && (call.op == "Login" || call.op == "WriteBackHostname"))
                    steps.push_back(call.op);
            return steps;
        };
        // With a threshold of 1 the stop is true once Login is logged. The login then ends before
        // writing the name back and returns the hostname error, leaving only "Login" in the log.
        EXPECT_EQ(c.result, device->LoginUnlessStopped([&] { return seen().size() >= c.stopAfterCalls; }));
        EXPECT_EQ(c.result == DEVICE_OK, device->IsLoggedIn());
        EXPECT_EQ(c.seen, seen());
        if (device->IsLoggedIn()) {
            EXPECT_EQ(DEVICE_OK, device->LoginUnlessStopped([] { return true; })); // logged in: nothing to stop
        }
    }
}

// A refresh asks its stop before each request, as the real one, and a read
// it did not make leaves the records alone.
TEST_F(FakeDeviceTest, AStoppableRefreshEndsBetweenItsRequestsAsTheRealDevice)
{
    AddProtectedCamera();
    // Every step a full refresh logs, in order: the refresh itself, which reads the name, then
    // three reads tagged with their operation.
    const std::vector<std::string> all = {"RefreshAll", "RefreshRead GetVideoFormat", "RefreshRead GetNetworkInfo",
                                          "RefreshRead GetDNS"};
    const struct {
        const char* what;
        size_t stopAfterCalls; // the stop is asked once the log holds this many of this device's steps
        int result;
    } cases[] = {
        {"stop asked before", 0, DEVICE_ERR_GET_VIDEO_FORMAT},
        {"stop once the name is read", 1, DEVICE_ERR_GET_VIDEO_FORMAT},
        {"stop once the video standard is read", 2, DEVICE_ERR_GET_NETWORK},
        {"stop once the network is read", 3, DEVICE_ERR_GET_DNS},
        {"no stop", 99, DEVICE_OK},
    };
    // Logged in once; all cases share this device.
    IDevice* device = DeviceOf(kMac);
    device->SetUserName("admin");
    device->SetPassword("secret");
    ASSERT_EQ(DEVICE_OK, device->Login());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCalls();
        // RefreshRead entries carry the operation they read as args, so they are told apart as
        // "RefreshRead GetDNS" and so on.
        auto seen = [] {
            std::vector<std::string> steps;
            for (const Call& call : Calls())
                if (call.object == kMac && (call.op == "RefreshAll" || call.op == "RefreshRead"))
                    steps.push_back(call.args.empty() ? call.op : call.op + " " + call.args);
            return steps;
        };
        // The result names the read the stop prevented. A threshold of 0 stops before anything is
        // read and reports the video format error, as does a threshold of 1, where only the name
        // was read.
        EXPECT_EQ(c.result, device->RefreshAllUnlessStopped([&] { return seen().size() >= c.stopAfterCalls; }));
        // The log holds exactly the steps before the stop, capped at all four. A threshold of 2
        // gives RefreshAll and the video format read; 99 gives all four.
        const size_t made = std::min(c.stopAfterCalls, all.size());
        EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(made)), seen());
    }
}

// A test that stands in for the real pauses waits for the upload threads,
// up to whatever each did after its upload.
TEST_F(FakeDeviceTest, AnUploadThreadCountsOnceItHasEnded)
{
    AddProtectedCamera();
    IDevice* device = LoggedIn();
    std::string name = ::testing::TempDir() + std::to_string(getpid()) + "-fakesdk_thread_firmware.bin";
    std::ofstream(name) << "firmware";
    ClearCalls();
    // uploaded signals that the upgrade call returned. leave keeps the thread alive after that, so
    // returning and ending can be told apart.
    std::promise<void> uploaded, leave;
    std::thread upload([&] {
        // An empty stop function, so nothing stops this upload.
        device->UpgradeFirmwareUnlessStopped(std::wstring(name.begin(), name.end()), {});
        uploaded.set_value();
        leave.get_future().wait();
    });
    ASSERT_EQ(std::future_status::ready, uploaded.get_future().wait_for(30s));
    EXPECT_FALSE(WaitForUploadThreadsEnded(1, 50ms)); // returned, but not ended
    leave.set_value();
    // Once the thread may leave, its end is counted.
    EXPECT_TRUE(WaitForUploadThreadsEnded(1, 30s));
    upload.join();
    ClearCalls();
    // Emptying the log also restarts the count of ended upload threads, so none is seen now even
    // though one ended.
    EXPECT_FALSE(WaitForUploadThreadsEnded(1, 0ms));
    std::remove(name.c_str());
}

TEST_F(FakeDeviceTest, AHeldOperationBlocksUntilReleasedAndADelayIsWaitedOut)
{
    Camera& camera = AddProtectedCamera();
    IDevice* device = DeviceOf(kMac);
    device->SetUserName("admin");
    device->SetPassword("secret");
    // While held, Login is logged on arrival and then blocks in the camera until Release.
    camera.Hold(Op::Login);
    auto login = std::async(std::launch::async, [device] { return device->Login(); });
    ASSERT_TRUE(WaitForCalls("Login", 1, 5s, kMac)); // logged on arrival
    // Still blocked after 100 ms, and the device is not logged in meanwhile.
    EXPECT_EQ(std::future_status::timeout, login.wait_for(100ms));
    EXPECT_FALSE(device->IsLoggedIn());
    camera.Release(Op::Login);
    ASSERT_EQ(std::future_status::ready, login.wait_for(5s));
    EXPECT_EQ(DEVICE_OK, login.get());

    // The delay is waited out before the operation's work, so the call takes at least that long.
    camera.SetDelay(Op::GetHostname, 150ms);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ("IPCamera", device->GetHostname());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(FakeDeviceTest, TheCallLogKeepsEveryCallOfEveryThreadAndNoPassword)
{
    AddProtectedCamera();
    IDevice* device = LoggedIn();
    std::string held;
    device->GetPassword(held);
    EXPECT_EQ("secret", held);
    // The password reaches the device but is logged masked.
    EXPECT_EQ("***", CallsOf("SetPassword").back().args);
    // No logged argument of any call carries the secret.
    for (const Call& call : Calls())
        EXPECT_EQ(std::string::npos, call.args.find("secret")) << call.op;
    bool reboot = false;
    device->SetNetwork("192.0.2.1", true, "", "", "", &reboot);
    // Booleans are logged as true/false, and empty strings as empty fields between the ", "
    // separators.
    EXPECT_EQ("192.0.2.1, true, , , ", CallsOf("SetNetwork").back().args);

    ClearCalls();
    // 8 threads of 50 calls each make 400 SetConnectState calls.
    constexpr int kThreads = 8, kCalls = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([device] {
            // i % 3 cycles the state through 0, 1 and 2.
            for (int i = 0; i < kCalls; ++i)
                device->SetConnectState(i % 3);
        });
    // All 400 calls must reach the log within 5 s.
    EXPECT_TRUE(WaitForCalls("SetConnectState", kThreads * kCalls, 5s, kMac));
    for (std::thread& thread : threads)
        thread.join();
    std::vector<Call> calls = CallsOf("SetConnectState");
    // No call is lost or duplicated under concurrent logging.
    ASSERT_EQ(size_t(kThreads * kCalls), calls.size());
    std::set<std::thread::id> seen;
    for (const Call& call : calls)
        seen.insert(call.thread);
    // Each entry keeps the id of the thread that made it, so all 8 threads appear.
    EXPECT_EQ(size_t(kThreads), seen.size());
    // Waiting for one more call than was made times out.
    EXPECT_FALSE(WaitForCalls("SetConnectState", kThreads * kCalls + 1, 50ms));
    // A misspelt operation name throws instead of counting zero.
    EXPECT_THROW(CountCalls("Logon"), std::invalid_argument);
}

} // namespace
} // namespace fakesdk::test
