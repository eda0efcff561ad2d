// What the device client does with the cameras' answers.
#include "OnvifDeviceClient.h"
#include "SimCamera.h"

using namespace sdk_soap_test;

TEST_F(SimCameraTest, CapabilitiesAddressesAndLocalCodes)
{
    // soap is the camera configuration given to StartCamera; an empty object gives the default
    // camera, which reports every capability. rc is the return code that GetCapabilities must
    // give.
    struct Case {
        json soap;
        int rc;
    };
    // Codes by case: a missing Device capability gives -3, Media -4 and Imaging -5, and an empty
    // answer gives -2. An empty Device XAddr counts as a missing Device (-3). Events, PTZ and
    // Analytics may be left out and still give 0.
    const std::vector<Case> cases = {
        {{}, 0},
        {{{"omit_capabilities", {"Events", "PTZ", "Analytics"}}}, 0},
        {{{"omit_capabilities", {"Imaging"}}}, -5},
        {{{"omit_capabilities", {"Media"}}}, -4},
        {{{"omit_capabilities", {"Device"}}}, -3},
        {{{"scripts", {{"GetCapabilities", {{"response", ""}}}}}}, -2},
        {{{"scripts",
           {{"GetCapabilities",
             {{"response", "<tds:Capabilities><tt:Device><tt:XAddr></tt:XAddr>"
                           "</tt:Device></tds:Capabilities>"}}}}}},
         -3},
    };
    for (auto& c : cases) {
        // Labels any failing expectation with the case's configuration text, because the same
        // assertions run for every case.
        SCOPED_TRACE(c.soap.dump());
        // The camera and the client are created anew for each case, so one case cannot affect the
        // next.
        StartCamera(c.soap);
        OnvifDeviceClient client;
        Login(client);
        ServiceAddresses a;
        EXPECT_EQ(client.GetCapabilities(DeviceUrl().c_str(), &a), c.rc);
        // On success the device, media and imaging addresses must always be filled. The three
        // optional addresses are filled only by the default camera.
        if (c.rc == 0) {
            EXPECT_EQ(a.deviceXAddr, DeviceUrl());
            EXPECT_EQ(a.mediaXAddr, MediaUrl());
            EXPECT_EQ(a.imagingXAddr, Url("imaging_service"));
            // all is true only for the {} case. In the case that omits Events, PTZ and Analytics,
            // those three fields must stay empty strings.
            bool all = c.soap.empty();
            EXPECT_EQ(a.eventsXAddr, all ? Url("event_service") : "");
            EXPECT_EQ(a.ptzXAddr, all ? Url("ptz_service") : "");
            EXPECT_EQ(a.analyticsXAddr, all ? Url("analytics_service") : "");
            // No case here reports an extension address, so extensionUrl stays empty in every
            // case.
            EXPECT_EQ(a.extensionUrl, "");
        }
        if (c.rc == -5) { // copied before the failing step
            // Even with Imaging missing (-5), mediaXAddr must already hold the media URL, so a
            // caller can see partial output on this failure.
            EXPECT_EQ(a.mediaXAddr, MediaUrl());
        }
    }
}

TEST_F(SimCameraTest, IdentityAndHostname)
{
    // The 40-character hostname is longer than the 8-byte buffer used below, which tests
    // truncation.
    StartCamera({{"hostname", std::string(40, 'h')}, {"firmware", "V2.3.4"}});
    OnvifDeviceClient c;
    Login(c);
    DeviceIdentity id;
    // Preset value: because it ends up replaced, any field present in the answer overwrites the
    // caller's value.
    id.hardwareId = "kept";
    ASSERT_EQ(c.GetDeviceInformation(DeviceUrl().c_str(), &id), 0);
    EXPECT_EQ(id.model, "IPC-T1");
    EXPECT_EQ(id.firmwareVersion, "V2.3.4");
    EXPECT_EQ(id.manufacturer, "Orvandel");
    // The simulated camera answers with the model as the hardware id.
    EXPECT_EQ(id.hardwareId, "IPC-T1");

    // 128 bytes hold all 40 characters plus the terminator, so the name comes back whole.
    char big[128];
    ASSERT_EQ(c.GetHostname(DeviceUrl().c_str(), big, sizeof big), 0);
    EXPECT_EQ(std::string(big), std::string(40, 'h'));
    char small[8];
    // The buffer is filled with 'x' first, so a copy without a terminator would show as stray 'x'
    // characters. The expected result is 7 'h' then a terminator, that is, at most size - 1
    // characters for a size of 8.
    std::memset(small, 'x', sizeof small);
    ASSERT_EQ(c.GetHostname(DeviceUrl().c_str(), small, sizeof small), 0);
    EXPECT_EQ(std::string(small), std::string(7, 'h')); // cut, terminated, inside the buffer

    ASSERT_EQ(c.SetHostname(DeviceUrl().c_str(), "lobby"), 0);
    // The new name is checked against the camera's stored state rather than the reply, so the
    // request must actually reach the camera.
    EXPECT_EQ(State()["hostname"], "lobby");
}

TEST_F(SimCameraTest, IdentityFieldAbsentLeavesOutputAlone)
{
    // The scripted answer carries only Model; every other identity field is missing from it.
    StartCamera({{"scripts", {{"GetDeviceInformation", {{"response", "<tds:Model>M9</tds:Model>"}}}}}});
    OnvifDeviceClient c;
    Login(c);
    DeviceIdentity id;
    id.serialNumber = "kept";
    ASSERT_EQ(c.GetDeviceInformation(DeviceUrl().c_str(), &id), 0);
    EXPECT_EQ(id.model, "M9");
    // serialNumber keeps its preset, which shows that fields absent from the answer are left as
    // they were, not cleared.
    EXPECT_EQ(id.serialNumber, "kept");
}

namespace {

// Finds the first SetNetworkInterfaces request in the log and reads the integer between
// "<tt:PrefixLength>" (17 characters, hence + 17) and the next '<'. For example,
// "<tt:PrefixLength>24</tt:PrefixLength>" yields 24. If no such request exists it returns null,
// which never equals an int prefix.
json PrefixOf(const json& log)
{
    for (auto& r : log)
        if (r["op"] == "SetNetworkInterfaces") {
            std::string c = r["canonical"];
            auto b = c.find("<tt:PrefixLength>") + 17;
            return std::stoi(c.substr(b, c.find('<', b) - b));
        }
    return nullptr;
}

} // namespace

TEST_F(SimCameraTest, StaticAddressMasksAndGatewayRules)
{
    struct Case {
        std::string mask, gateway;
        bool dhcp;
        int prefix;
        std::vector<std::string> ops;
    };
    const std::vector<std::string> withGw = {"GetNetworkInterfaces", "SetNetworkDefaultGateway",
                                             "SetNetworkInterfaces"};
    const std::vector<std::string> noGw = {"GetNetworkInterfaces", "SetNetworkInterfaces"};
    const std::vector<Case> cases = {
        {"255.255.255.0", "192.0.2.1", false, 24, withGw},
        {"255.255.0.0", "192.0.2.1", false, 16, withGw},
        {"255.255.255.252", "192.0.2.9", false, 30, withGw},
        {"255.255.255.255", "192.0.2.1", false, 32, withGw},
        {"128.0.0.0", "192.0.2.1", false, 1, withGw},
        {"255.255.255.0", "0.0.0.0", false, 24, noGw},
        {"255.255.255.0", "", false, 24, withGw},
        {"255.255.255.0", "192.0.2.1", true, 24, noGw}, // DHCP: no gateway, manual address still sent
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.mask + " / " + c.gateway);
        StartCamera();
        OnvifDeviceClient client;
        Login(client);
        // Starts as true so the test can see the client write false when the camera does not ask
        // for a reboot.
        bool reboot = true;
        ASSERT_EQ(
            client.SetStaticAddress(DeviceUrl().c_str(), kCameraIp, c.dhcp, "192.0.2.10", c.mask, c.gateway, &reboot),
            0);
        EXPECT_FALSE(reboot);
        // The order is fixed: the interfaces are read first, the gateway is set next, and the
        // interface change comes last.
        EXPECT_EQ(Operations(), c.ops);
        json log = Requests();
        EXPECT_EQ(PrefixOf(log), c.prefix);
        if (c.ops == withGw) {
            // log[1] is the gateway request because it directly follows GetNetworkInterfaces.
            EXPECT_EQ(log[1]["canonical"], "<tds:SetNetworkDefaultGateway><tds:IPv4Address>" + c.gateway +
                                               "</tds:IPv4Address></tds:SetNetworkDefaultGateway>");
        }
        // The last request is SetNetworkInterfaces in both operation lists.
        std::string set = log.back()["canonical"];
        EXPECT_NE(set.find(std::string("<tt:DHCP>") + (c.dhcp ? "true" : "false")), std::string::npos);
        EXPECT_NE(set.find("<tt:Address>192.0.2.10</tt:Address>"), std::string::npos);
    }
}

// A mask that is not a contiguous dotted IPv4 mask never becomes a prefix
// length: a static address with it is refused before any request; under DHCP
// the manual address is left out and DHCP is still switched on.
TEST_F(SimCameraTest, MaskThatIsNoMaskIsRefused)
{
    // Bad masks here include: too few or too many octets, bits that are not contiguous, an octet
    // over 255, all zeros, trailing space, hex, a leading-zero octet, non-numeric text and empty.
    const std::vector<std::string> masks = {
        "255.255.255",    "255.0.255.0", "192.0.2.300",   "0.0.0.0",        "not a mask",     "",
        "255.255.255.0 ", "0xffffff00",  "255.255.255.1", "255.255.0255.0", "255.255.255.0.0"};
    for (const std::string& mask : masks) {
        SCOPED_TRACE("\"" + mask + "\"");
        StartCamera();
        OnvifDeviceClient client;
        Login(client);
        bool reboot = true;
        EXPECT_EQ(
            client.SetStaticAddress(DeviceUrl().c_str(), kCameraIp, false, "192.0.2.10", mask, "192.0.2.1", &reboot),
            -5);
        // reboot was preset to true and must stay true: a refused call leaves the output
        // untouched.
        EXPECT_TRUE(reboot) << "written although nothing was sent";
        EXPECT_TRUE(Operations().empty());

        // After Clear(), only the DHCP attempt's operations are checked.
        Clear();
        reboot = true;
        ASSERT_EQ(
            client.SetStaticAddress(DeviceUrl().c_str(), kCameraIp, true, "192.0.2.10", mask, "192.0.2.1", &reboot), 0);
        EXPECT_EQ(Operations(), (std::vector<std::string>{"GetNetworkInterfaces", "SetNetworkInterfaces"}));
        const std::string set = Requests().back()["canonical"];
        // Under DHCP the bad mask is simply dropped: no Manual block and no prefix are sent, and
        // the call succeeds.
        EXPECT_EQ(set.find("<tt:Manual>"), std::string::npos) << set;
        EXPECT_EQ(set.find("PrefixLength"), std::string::npos) << set;
        EXPECT_NE(set.find("<tt:DHCP>true"), std::string::npos);
    }
}

TEST_F(SimCameraTest, StaticAddressFailuresAndReboot)
{
    OnvifDeviceClient* c = nullptr;
    bool reboot = false;
    // Each run starts a camera from the given script, replaces the heap client (deleting the
    // previous one) and sets a /24 static address with a gateway. reboot is shared across all
    // runs.
    auto run = [&](json soap) {
        StartCamera(soap);
        delete c;
        c = new OnvifDeviceClient;
        Login(*c);
        return c->SetStaticAddress(DeviceUrl().c_str(), kCameraIp, false, "192.0.2.10", "255.255.255.0", "192.0.2.1",
                                   &reboot);
    };
    // The gateway change fails: its code, and no interface change.
    EXPECT_EQ(run({{"scripts", {{"SetNetworkDefaultGateway", {{"fault", {{"code", "Receiver"}}}}}}}}), SOAP_SVR_FAULT);
    // A gateway fault stops the sequence before SetNetworkInterfaces is sent.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"GetNetworkInterfaces", "SetNetworkDefaultGateway"}));
    // Interfaces not readable, none, no token.
    EXPECT_EQ(run({{"scripts", {{"GetNetworkInterfaces", {{"status", 500}}}}}}), -2);
    EXPECT_EQ(run({{"scripts", {{"GetNetworkInterfaces", {{"response", ""}}}}}}), -3);
    EXPECT_EQ(
        run({{"scripts",
              {{"GetNetworkInterfaces",
                {{"response", "<tds:NetworkInterfaces><tt:Enabled>true</tt:Enabled></tds:NetworkInterfaces>"}}}}}}),
        -4);
    // The interface change fails: its code unchanged.
    EXPECT_EQ(run({{"scripts", {{"SetNetworkInterfaces", {{"status", 403}}}}}}), 403);
    // Reboot needed: exactly one reboot, whose failure does not count; no MTU in, none out.
    reboot = false;
    // A camera reporting no MTU and a reboot that fails with HTTP 500: the call still returns 0.
    EXPECT_EQ(run({{"reboot_needed", true}, {"mtu", nullptr}, {"scripts", {{"SystemReboot", {{"status", 500}}}}}}), 0);
    EXPECT_TRUE(reboot);
    auto ops = Operations();
    EXPECT_EQ(std::count(ops.begin(), ops.end(), "SystemReboot"), 1);
    // Requests()[2] is SetNetworkInterfaces, sent after the interface read and the gateway set; it
    // must carry no MTU element.
    EXPECT_EQ(Requests()[2]["canonical"].get<std::string>().find("MTU"), std::string::npos);
    delete c;
}

TEST_F(SimCameraTest, SwitchToDhcp)
{
    {
        // The camera is already on DHCP, so the client only reads the interfaces and sends no
        // change.
        StartCamera({{"dhcp", true}});
        OnvifDeviceClient c;
        Login(c);
        bool reboot = true;
        EXPECT_EQ(c.SwitchToDhcp(DeviceUrl().c_str(), kCameraIp, &reboot), 0);
        EXPECT_TRUE(reboot); // not written
        EXPECT_EQ(Operations(), std::vector<std::string>{"GetNetworkInterfaces"});
    }
    {
        StartCamera({{"reboot_needed", true}});
        OnvifDeviceClient c;
        Login(c);
        bool reboot = false;
        EXPECT_EQ(c.SwitchToDhcp(DeviceUrl().c_str(), kCameraIp, &reboot), 0);
        EXPECT_TRUE(reboot);
        // When a reboot is needed, one SystemReboot follows the interface change.
        EXPECT_EQ(Operations(),
                  (std::vector<std::string>{"GetNetworkInterfaces", "SetNetworkInterfaces", "SystemReboot"}));
        // The full body shows that switching to DHCP sends only Enabled and DHCP: no Manual
        // address, no prefix and no MTU.
        EXPECT_EQ(Requests()[1]["canonical"],
                  "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
                  "<tt:Enabled>true</tt:Enabled><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:DHCP>true</tt:DHCP>"
                  "</tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>");
        EXPECT_EQ(State()["dhcp"], true);
    }
    {
        StartCamera({{"scripts", {{"GetNetworkInterfaces", {{"response", ""}}}}}});
        OnvifDeviceClient c;
        Login(c);
        bool reboot = false;
        // An empty interfaces answer gives -3, the same code SetStaticAddress returns in that
        // case.
        EXPECT_EQ(c.SwitchToDhcp(DeviceUrl().c_str(), kCameraIp, &reboot), -3);
    }
}

TEST_F(SimCameraTest, GatewayAndFirmwareUpgradeAnswers)
{
    // Each scripted operation takes a list, and the expectations show each successive call using
    // the next entry. An empty object keeps the camera's normal answer. upload_delay is an ISO
    // 8601 duration.
    StartCamera(
        {{"gateway", "192.0.2.254"},
         {"upload_delay", "PT1.5S"},
         {"scripts",
          {{"GetNetworkDefaultGateway",
            json::array({json::object(),
                         {{"response", "<tds:NetworkGateway></tds:NetworkGateway>"}},
                         {{"response", "<tds:NetworkGateway><tt:IPv4Address></tt:IPv4Address>"
                                       "</tds:NetworkGateway>"}}})},
           {"StartFirmwareUpgrade", json::array({json::object(),
                                                 {{"response", "<tds:UploadUri></tds:UploadUri><tds:UploadDelay>PT9S"
                                                               "</tds:UploadDelay>"}}})}}}});
    OnvifDeviceClient c;
    Login(c);
    std::string gw = "kept";
    EXPECT_EQ(c.GetNetworkDefaultGateway(DeviceUrl().c_str(), &gw), 0);
    EXPECT_EQ(gw, "192.0.2.254");
    // An empty NetworkGateway and an empty IPv4Address both give -2.
    EXPECT_EQ(c.GetNetworkDefaultGateway(DeviceUrl().c_str(), &gw), -2);
    EXPECT_EQ(c.GetNetworkDefaultGateway(DeviceUrl().c_str(), &gw), -2);

    std::string uri;
    int64_t delay = 0;
    EXPECT_EQ(c.StartFirmwareUpgrade(DeviceUrl().c_str(), &uri, &delay), 0);
    EXPECT_EQ(uri, "http://" + kCameraIp + "/upload_firmware");
    // "PT1.5S" comes out in milliseconds: 1.5 s is 1500.
    EXPECT_EQ(delay, 1500);
    uri = "kept";
    // An empty UploadUri gives -1. Both outputs keep their old values, and the PT9S in that answer
    // is never written to delay.
    EXPECT_EQ(c.StartFirmwareUpgrade(DeviceUrl().c_str(), &uri, &delay), -1);
    EXPECT_EQ(uri, "kept");
    EXPECT_EQ(delay, 1500);
}
