// Every request the SDK sends, compared with the body it must carry (names,
// order, namespaces, nothing spare) and with its SOAP action.
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "ExtensionSweep.h"
#include "SimCamera.h"

using namespace sdk_soap_test;

namespace {

// Each device or media request's SOAP action is this namespace followed by the operation name.
const std::string kTds = "http://www.onvif.org/ver10/device/wsdl/";
const std::string kTrt = "http://www.onvif.org/ver10/media/wsdl/";

// Checks the body exactly and the action twice: as the quoted SOAPAction header, and as the action
// parameter of Content-Type. The Content-Type must start with application/soap+xml, because rfind
// from position 0 only matches a prefix.
void ExpectRequest(const json& r, const std::string& canonical, const std::string& action)
{
    EXPECT_EQ(r["canonical"], canonical);
    EXPECT_EQ(r["headers"]["soapaction"], "\"" + action + "\"");
    EXPECT_NE(r["headers"]["content-type"].get<std::string>().find("action=\"" + action + "\""), std::string::npos)
        << r["headers"]["content-type"];
    EXPECT_EQ(r["headers"]["content-type"].get<std::string>().rfind("application/soap+xml", 0), 0u);
}

// Canonical bodies write an empty element as an open/close pair; for example, Empty("tds",
// "GetHostname") gives "<tds:GetHostname></tds:GetHostname>".
std::string Empty(const std::string& prefix, const std::string& op)
{
    return "<" + prefix + ":" + op + "></" + prefix + ":" + op + ">";
}

} // namespace

TEST_F(SimCameraTest, DeviceRequestBodies)
{
    // reboot_needed makes SetStaticAddress end with SystemReboot, which adds the last logged
    // request.
    StartCamera({{"reboot_needed", true}});
    const std::string dev = DeviceUrl();
    OnvifDeviceClient c;
    Login(c);
    ServiceAddresses addrs;
    DeviceIdentity id;
    char name[64] = {};
    std::vector<NetworkInterfaceRecord> nics;
    std::optional<DnsInformation> dns;
    std::string gw, upload;
    int64_t delay = 0;
    bool reboot = false;

    ASSERT_EQ(c.GetCapabilities(dev.c_str(), &addrs), 0);
    ASSERT_EQ(c.GetDeviceInformation(dev.c_str(), &id), 0);
    ASSERT_EQ(c.GetHostname(dev.c_str(), name, sizeof name), 0);
    ASSERT_EQ(c.SetHostname(dev.c_str(), "cam-7"), 0);
    ASSERT_EQ(c.GetNetworkInterfaces(dev.c_str(), &nics), 0);
    ASSERT_EQ(c.GetNetworkDefaultGateway(dev.c_str(), &gw), 0);
    ASSERT_EQ(c.SetNetworkDefaultGateway(dev.c_str(), "192.0.2.254"), 0);
    ASSERT_EQ(c.GetDNS(dev.c_str(), &dns), 0);
    ASSERT_EQ(c.SetDNS(dev.c_str(), false, {"192.0.2.53"}, {}), 0);
    // Three SetNTP forms: a manual server; FromDHCP true with no NTPManual; and a null server,
    // which still writes NTPManual with an empty IPv4Address.
    ASSERT_EQ(c.SetNTP(dev.c_str(), false, "192.0.2.123"), 0);
    ASSERT_EQ(c.SetNTP(dev.c_str(), true, "192.0.2.123"), 0);
    ASSERT_EQ(c.SetNTP(dev.c_str(), false, nullptr), 0);
    {
        DateTimeSettings manual;
        manual.timeZone = "CST-8";
        // The UtcDateTime fields are given year first, but the body writes the Time element before
        // the Date element.
        manual.utc = UtcDateTime{2024, 1, 2, 3, 4, 5};
        ASSERT_EQ(c.SetSystemDateAndTime(dev.c_str(), manual), 0);
    }
    ASSERT_EQ(c.SystemReboot(dev.c_str()), 0);
    ASSERT_EQ(c.StartFirmwareUpgrade(dev.c_str(), &upload, &delay), 0);
    // This single call adds four requests: an interface read, the gateway, the interface change
    // with the camera's MTU copied in, and the reboot.
    ASSERT_EQ(c.SetStaticAddress(dev.c_str(), kCameraIp, false, "192.0.2.10", "255.255.255.0", "192.0.2.1", &reboot),
              0);
    EXPECT_TRUE(reboot);

    struct Expect {
        std::string op, canonical;
    };
    // One entry per logged request, in send order, so the position of every request is also
    // checked.
    const std::vector<Expect> expected = {
        {"GetCapabilities", Empty("tds", "GetCapabilities")},
        {"GetDeviceInformation", Empty("tds", "GetDeviceInformation")},
        {"GetHostname", Empty("tds", "GetHostname")},
        {"SetHostname", "<tds:SetHostname><tds:Name>cam-7</tds:Name></tds:SetHostname>"},
        {"GetNetworkInterfaces", Empty("tds", "GetNetworkInterfaces")},
        {"GetNetworkDefaultGateway", Empty("tds", "GetNetworkDefaultGateway")},
        {"SetNetworkDefaultGateway",
         "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.0.2.254</tds:IPv4Address></tds:SetNetworkDefaultGateway>"},
        {"GetDNS", Empty("tds", "GetDNS")},
        {"SetDNS", "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:DNSManual><tt:Type>IPv4</tt:Type>"
                   "<tt:IPv4Address>192.0.2.53</tt:IPv4Address></tds:DNSManual></tds:SetDNS>"},
        {"SetNTP", "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>IPv4</tt:Type>"
                   "<tt:IPv4Address>192.0.2.123</tt:IPv4Address></tds:NTPManual></tds:SetNTP>"},
        {"SetNTP", "<tds:SetNTP><tds:FromDHCP>true</tds:FromDHCP></tds:SetNTP>"},
        {"SetNTP", "<tds:SetNTP><tds:FromDHCP>false</tds:FromDHCP><tds:NTPManual><tt:Type>IPv4</tt:Type>"
                   "<tt:IPv4Address></tt:IPv4Address></tds:NTPManual></tds:SetNTP>"},
        {"SetSystemDateAndTime",
         "<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType>"
         "<tds:DaylightSavings>false</tds:DaylightSavings><tds:TimeZone><tt:TZ>CST-8</tt:TZ></tds:TimeZone>"
         "<tds:UTCDateTime><tt:Time><tt:Hour>3</tt:Hour><tt:Minute>4</tt:Minute><tt:Second>5</tt:Second></tt:Time>"
         "<tt:Date><tt:Year>2024</tt:Year><tt:Month>1</tt:Month><tt:Day>2</tt:Day></tt:Date></tds:UTCDateTime>"
         "</tds:SetSystemDateAndTime>"},
        {"SystemReboot", Empty("tds", "SystemReboot")},
        {"StartFirmwareUpgrade", Empty("tds", "StartFirmwareUpgrade")},
        {"GetNetworkInterfaces", Empty("tds", "GetNetworkInterfaces")},
        {"SetNetworkDefaultGateway",
         "<tds:SetNetworkDefaultGateway><tds:IPv4Address>192.0.2.1</tds:IPv4Address></tds:SetNetworkDefaultGateway>"},
        {"SetNetworkInterfaces",
         "<tds:SetNetworkInterfaces><tds:InterfaceToken>eth0</tds:InterfaceToken><tds:NetworkInterface>"
         "<tt:Enabled>true</tt:Enabled><tt:MTU>1500</tt:MTU><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Manual>"
         "<tt:Address>192.0.2.10</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
         "<tt:DHCP>false</tt:DHCP></tt:IPv4></tds:NetworkInterface></tds:SetNetworkInterfaces>"},
        {"SystemReboot", Empty("tds", "SystemReboot")},
    };
    json log = Requests();
    // The exact count makes sure no spare request was sent.
    ASSERT_EQ(log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].op);
        EXPECT_EQ(log[i]["path"], "/onvif/device_service");
        // Every device request must reach the device path and pass the camera's authentication
        // check.
        EXPECT_EQ(log[i]["auth"], "ok");
        ExpectRequest(log[i], expected[i].canonical, kTds + expected[i].op);
    }
}

TEST_F(SimCameraTest, MediaAndExtensionRequestBodies)
{
    StartCamera();
    OnvifMediaClient m;
    Login(m);
    std::vector<MediaProfile> profiles;
    std::string uri;
    ASSERT_EQ(m.GetProfiles(MediaUrl().c_str(), &profiles), 0);
    ASSERT_EQ(m.GetStreamUri(MediaUrl().c_str(), "Profile_1", &uri), 0);
    OnvifExtensionClient e;
    Login(e);
    AnalogVideoMode mode;
    // GetH265's result is not checked; only the body it sends matters here.
    e.GetH265(ExtensionUrl().c_str());
    ASSERT_EQ(e.GetVideoFormat(ExtensionUrl().c_str(), &mode), 0);
    ASSERT_EQ(e.SetVideoFormat(ExtensionUrl().c_str(), AnalogVideoMode::Pal), 0);

    json log = Requests();
    ASSERT_EQ(log.size(), 5u);
    ExpectRequest(log[0], Empty("trt", "GetProfiles"), kTrt + "GetProfiles");
    ExpectRequest(log[1],
                  "<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream><tt:Transport>"
                  "<tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup>"
                  "<trt:ProfileToken>Profile_1</trt:ProfileToken></trt:GetStreamUri>",
                  kTrt + "GetStreamUri");
    // Extension requests all carry the same action, kExtensionWsdl, whatever the operation.
    ExpectRequest(log[2], Empty("ns1", "GetH265"), kExtensionWsdl);
    ExpectRequest(log[3], Empty("ns1", "GetVideoFormat"), kExtensionWsdl);
    ExpectRequest(log[4], "<ns1:SetVideoFormat><ns1:Mode>PAL</ns1:Mode></ns1:SetVideoFormat>", kExtensionWsdl);
    EXPECT_EQ(log[1]["path"], "/onvif/media_service");
    EXPECT_EQ(log[4]["path"], "/onvif/extension_service");
    // AnalogVideoMode::Pal is written as "PAL", both in the body and in the camera's state.
    EXPECT_EQ(State()["video_format"], "PAL");
}

TEST_F(SimCameraTest, ExtensionSweepBodiesAndAction)
{
    StartCamera();
    OnvifExtensionClient e;
    Login(e);
    auto cases = AllExtensionOperations();
    ASSERT_EQ(cases.size(), 42u);
    // The cases call the proxy directly, bypassing the client's own methods, so e.Prepare is run
    // before each one.
    for (auto& c : cases) {
        e.Prepare(ExtensionUrl().c_str(), 2, 2, 5);
        EXPECT_EQ(c.call(*e.proxy()), 0) << c.op;
    }
    json log = Requests();
    ASSERT_EQ(log.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].op);
        std::string inner;
        // With a child, the expected body becomes "<ns1:Op><ns1:Child>text</ns1:Child></ns1:Op>";
        // for example, SetVideoFormat expects
        // "<ns1:SetVideoFormat><ns1:Mode>NTSC</ns1:Mode></ns1:SetVideoFormat>".
        if (cases[i].child)
            inner = std::string("<ns1:") + cases[i].child + ">" + cases[i].text + "</ns1:" + cases[i].child + ">";
        const std::string op = cases[i].op;
        ExpectRequest(log[i], "<ns1:" + op + ">" + inner + "</ns1:" + op + ">", kExtensionWsdl);
        EXPECT_EQ(log[i]["auth"], "ok");
    }
}

TEST_F(SimCameraTest, ExtensionFilledRequests)
{
    StartCamera();
    OnvifExtensionClient e;
    Login(e);
    ExtensionBindingProxy& p = *e.proxy();
    // Takes a member-function pointer to the proxy method, prepares the endpoint and expects a 0
    // return. Each static_cast below picks the (request*, response&) overload so its address can
    // be passed.
    auto send = [&](auto& rq, auto& rs, auto call) {
        e.Prepare(ExtensionUrl().c_str(), 2, 2, 5);
        EXPECT_EQ((p.*call)(&rq, rs), 0);
    };
    { // only the token: the attribute and no children (gSOAP writes no xsi:type here)
        ns2__CameraSettings cs;
        cs.token = const_cast<char*>("VS1");
        _ns1__SetCameraSettings rq;
        rq.CameraSettings = &cs;
        _ns1__SetCameraSettingsResponse rs;
        send(rq, rs,
             static_cast<int (ExtensionBindingProxy::*)(_ns1__SetCameraSettings*, _ns1__SetCameraSettingsResponse&)>(
                 &ExtensionBindingProxy::SetCameraSettings));
    }
    { // a null required string is an empty element
        ns2__GB28181Info gb;
        // Only Benable is set. The body shows the numeric fields written as 0 and every string
        // field as an empty element, all in the schema's order.
        gb.Benable = 1;
        _ns1__SetGB28181Param rq;
        rq.GB28181Param = &gb;
        _ns1__SetGB28181ParamResponse rs;
        send(rq, rs,
             static_cast<int (ExtensionBindingProxy::*)(_ns1__SetGB28181Param*, _ns1__SetGB28181ParamResponse&)>(
                 &ExtensionBindingProxy::SetGB28181Param));
    }
    {
        _ns1__GetVMDRegion rq;
        // Here the token goes out as a child element, unlike the token attribute of
        // CameraSettings.
        rq.token = const_cast<char*>("R1");
        _ns1__GetVMDRegionResponse rs;
        send(rq, rs,
             static_cast<int (ExtensionBindingProxy::*)(_ns1__GetVMDRegion*, _ns1__GetVMDRegionResponse&)>(
                 &ExtensionBindingProxy::GetVMDRegion));
    }
    { // any element inside wsnt:Message
        wsnt__NotificationMessageHolderType holder;
        // The message is a free DOM element in the tt namespace with one attribute, carried as the
        // any-content of wsnt:Message.
        soap_dom_element msg(&p, "http://www.onvif.org/ver10/schema", "Message");
        msg.att("UtcTime") = "2024-01-02T03:04:05Z";
        holder.Message.__any = msg;
        _ns1__TriggerEvent rq;
        rq.NotificationMessage = &holder;
        _ns1__TriggerEventResponse rs;
        send(rq, rs,
             static_cast<int (ExtensionBindingProxy::*)(_ns1__TriggerEvent*, _ns1__TriggerEventResponse&)>(
                 &ExtensionBindingProxy::TriggerEvent));
    }
    json log = Requests();
    ASSERT_EQ(log.size(), 4u);
    // The token appears as an attribute, and the unset settings produce no children.
    EXPECT_EQ(log[0]["canonical"], "<ns1:SetCameraSettings><ns1:CameraSettings token=\"VS1\">"
                                   "</ns1:CameraSettings></ns1:SetCameraSettings>");
    EXPECT_EQ(log[1]["canonical"],
              "<ns1:SetGB28181Param><ns1:GB28181Param><ns2:Benable>1</ns2:Benable><ns2:Domain></ns2:Domain>"
              "<ns2:Serverip></ns2:Serverip><ns2:Serverid></ns2:Serverid><ns2:Serverport>0</ns2:Serverport>"
              "<ns2:Localport>0</ns2:Localport><ns2:Deviceid></ns2:Deviceid><ns2:Devpasswd></ns2:Devpasswd>"
              "<ns2:Expires>0</ns2:Expires><ns2:Heartbeat>0</ns2:Heartbeat>"
              "<ns2:MaxFailHeartbeat>0</ns2:MaxFailHeartbeat></ns1:GB28181Param></ns1:SetGB28181Param>");
    EXPECT_EQ(log[2]["canonical"], "<ns1:GetVMDRegion><ns1:token>R1</ns1:token></ns1:GetVMDRegion>");
    EXPECT_EQ(log[3]["canonical"], "<ns1:TriggerEvent><ns1:NotificationMessage><wsnt:Message>"
                                   "<tt:Message UtcTime=\"2024-01-02T03:04:05Z\"></tt:Message>"
                                   "</wsnt:Message></ns1:NotificationMessage></ns1:TriggerEvent>");
}
