// The device operations' edge cases against scripted simulated cameras.
#include "DeviceSim.h"

#include "stdsoap2.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace device_test {
namespace {

const std::string kIp = "192.0.2.10";
const json kFault = {{"fault", {{"code", "Receiver"}, {"reason", "scripted"}}}};

json Script(const std::string& op, json script) { return {{"scripts", {{op, script}}}}; }
json Answer(const std::string& op, const std::string& inner) { return Script(op, {{"response", inner}}); }

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char b : bytes) {
        hex += kDigits[b >> 4];
        hex += kDigits[b & 15];
    }
    return hex;
}

using Ops = std::vector<std::string>;
const Ops kLoginOps = {"GetCapabilities", "GetHostname", "SetHostname", "GetDeviceInformation"};

TEST_F(DeviceSimTest, LoginOutcomes)
{
    const std::string longest(127, 'n');
    struct Case {
        const char* what;
        json soap;
        std::string password;
        int result;
        Ops ops;
    } cases[] = {
        {"ok", json::object(), "admin", 0, kLoginOps},
        // Cameras give their capabilities to anyone; the name needs the account.
        {"wrong password", json::object(), "wrong", 2, {"GetCapabilities", "GetHostname"}},
        {"wrong password, strict camera", {{"strict_auth", true}}, "wrong", 1, {"GetCapabilities"}},
        {"empty name", {{"hostname", ""}}, "admin", 2, {"GetCapabilities", "GetHostname"}},
        {"name write refused",
         Script("SetHostname", kFault),
         "admin",
         3,
         {"GetCapabilities", "GetHostname", "SetHostname"}},
        {"identity refused", Script("GetDeviceInformation", kFault), "admin", 4, kLoginOps},
        {"no Imaging", {{"omit_capabilities", {"Imaging"}}}, "admin", 1, {"GetCapabilities"}},
        {"no Events, PTZ, Analytics", {{"omit_capabilities", {"Events", "PTZ", "Analytics"}}}, "admin", 0, kLoginOps},
        {"127-character name", {{"hostname", longest}}, "admin", 0, kLoginOps},
        // Cut to 127 and written back, it would rename the camera.
        {"128-character name", {{"hostname", longest + "x"}}, "admin", 2, {"GetCapabilities", "GetHostname"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, c.soap)});
        DevicePtr d = Device(kIp, c.password);
        EXPECT_EQ(d->Login(), c.result);
        EXPECT_EQ(d->IsLoggedIn(), c.result == 0);
        EXPECT_EQ(Operations(), c.ops);
        if (c.result == 0) {
            EXPECT_EQ(d->GetFirmwareVersion(), "V1.0.0");
            // The name goes back exactly as it came.
            std::string name = State(kIp)["hostname"];
            EXPECT_EQ(LastBody("SetHostname"), "<tds:SetHostname><tds:Name>" + name + "</tds:Name></tds:SetHostname>");
        }
    }

    // No password: nothing is sent. A second login sends nothing either.
    Start({Camera(kIp)});
    EXPECT_EQ(Device(kIp, "")->Login(), DEVICE_ERR_CAPABILITIES);
    EXPECT_TRUE(Requests().empty());
    DevicePtr d = Device(kIp);
    ASSERT_EQ(d->Login(), 0);
    Clear();
    EXPECT_EQ(d->Login(), 0);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(DeviceSimTest, ServiceUrlChoiceAndRawCapabilityCodes)
{
    Start({Camera(kIp), Camera("192.0.2.11", {{"omit_capabilities", {"Imaging"}}})});
    // Several announced addresses: the one on the device's own host.
    DevicePtr listed = Device(kIp, "admin", "http://192.0.2.99/onvif/device_service " + DeviceUrl(kIp));
    EXPECT_EQ(listed->Login(), 0);
    // None announced: the usual path on the device's address, and no port.
    DevicePtr bare = Device(kIp);
    bare->SetDeviceServiceUrl("");
    EXPECT_EQ(bare->Login(), 0);
    EXPECT_EQ(bare->GetPort(), "");
    for (auto& r : Requests()) {
        EXPECT_EQ(r["ip"], kIp);
        EXPECT_EQ(r["path"], "/onvif/device_service");
    }

    // RefreshCapabilities hands on the step's own code, never 1.
    EXPECT_EQ(Device("192.0.2.2")->RefreshCapabilities(), SOAP_TCP_ERROR); // nothing listens there
    EXPECT_EQ(Device("192.0.2.11")->RefreshCapabilities(), -5);
    EXPECT_EQ(Device(kIp, "")->RefreshCapabilities(), -1);
    DevicePtr ok = Device(kIp);
    EXPECT_EQ(ok->RefreshCapabilities(), 0);
    EXPECT_FALSE(ok->IsLoggedIn());
}

// gSOAP takes an address without a host for its standard streams: it would
// write the request, token and all, to standard output and wait for the
// answer on standard input. A device without an address sends nothing.
TEST_F(DeviceSimTest, NoRequestWithoutAHost)
{
    Start({Camera(kIp)});
    DevicePtr d = Device("");
    std::fflush(stdout);
    int savedOut = dup(STDOUT_FILENO), savedIn = dup(STDIN_FILENO);
    std::FILE* sink = std::tmpfile();
    std::FILE* empty = std::fopen("/dev/null", "r");
    ASSERT_TRUE(sink && empty);
    dup2(fileno(sink), STDOUT_FILENO);
    dup2(fileno(empty), STDIN_FILENO);
    int login = d->Login();
    int refresh = d->RefreshCapabilities();
    std::string hostname = d->GetHostname();
    std::string uri = "kept";
    int stream = d->GetStreamUri(0, &uri);
    dup2(savedOut, STDOUT_FILENO);
    dup2(savedIn, STDIN_FILENO);
    close(savedOut);
    close(savedIn);
    off_t written = lseek(fileno(sink), 0, SEEK_END); // gSOAP writes to the descriptor itself
    std::fclose(sink);
    std::fclose(empty);

    EXPECT_EQ(written, 0);
    EXPECT_EQ(login, DEVICE_ERR_CAPABILITIES);
    EXPECT_EQ(refresh, -1);
    EXPECT_EQ(hostname, "");
    EXPECT_EQ(stream, DEVICE_ERR_NO_PROFILE);
    EXPECT_EQ(uri, "");
    EXPECT_TRUE(Requests().empty());
}

// Capabilities whose every address lies under base, in the schema's order.
std::string CapabilitiesAt(const std::string& base)
{
    const std::pair<const char*, const char*> services[] = {{"Device", "device"},
                                                            {"Events", "event"},
                                                            {"Imaging", "imaging"},
                                                            {"Media", "media"},
                                                            {"PTZ", "ptz"}};
    std::string caps;
    for (const auto& [name, path] : services)
        caps += std::string("<tt:") + name + "><tt:XAddr>" + base + "/onvif/" + path +
                "_service</tt:XAddr></tt:" + name + ">";
    return "<tds:Capabilities>" + caps + "</tds:Capabilities>";
}

// A port on this host that counts the connections made to it.
struct LoopbackTrap {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    explicit LoopbackTrap(uint16_t port)
    {
        int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        EXPECT_EQ(listen(fd, 8), 0);
    }
    ~LoopbackTrap() { close(fd); }
    int Connections()
    {
        int n = 0;
        for (int c; (c = accept(fd, nullptr, nullptr)) >= 0; ++n)
            close(c);
        return n;
    }
};

TEST_F(DeviceSimTest, ServicesNamedOnAnotherHostAreAskedOnTheCamera)
{
    const std::string other = "192.0.2.11";
    LoopbackTrap trap(8099);
    struct Case {
        const char* what;
        std::string base;
        int login;
    } cases[] = {
        {"another camera", "http://" + other, DEVICE_OK},
        // The camera itself serves nothing on that port: the name read fails.
        {"this host", "http://127.0.0.1:8099", DEVICE_ERR_GET_HOSTNAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, Answer("GetCapabilities", CapabilitiesAt(c.base))), Camera(other)});
        DevicePtr d = Device(kIp);
        EXPECT_EQ(d->Login(), c.login);
        if (c.login == DEVICE_OK) {
            std::string uri;
            EXPECT_EQ(d->GetStreamUri(1, &uri), DEVICE_OK);
            bool dhcp;
            std::string ip, mask, gateway;
            EXPECT_EQ(d->GetNetworkInfo(&dhcp, &ip, &mask, &gateway), DEVICE_OK);
            EXPECT_EQ(Operations(kIp),
                      (Ops{"GetCapabilities", "GetHostname", "SetHostname", "GetDeviceInformation", "GetProfiles",
                           "GetStreamUri", "GetNetworkInterfaces", "GetNetworkDefaultGateway"}));
        }
        EXPECT_TRUE(Requests(other).empty());
        for (auto& r : Requests())
            EXPECT_EQ(r["ip"], kIp);
        EXPECT_EQ(trap.Connections(), 0);
    }
}

TEST_F(DeviceSimTest, NetworkInfoReadings)
{
    auto nic = [](const std::string& config) {
        return "<tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled><tt:IPv4>"
               "<tt:Enabled>true</tt:Enabled><tt:Config>" +
               config + "</tt:Config></tt:IPv4></tds:NetworkInterfaces>";
    };
    const std::string noFromDhcp = nic("<tt:DHCP>true</tt:DHCP>");
    const std::string noIpv4 =
        "<tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled></tds:NetworkInterfaces>";
    const std::string prefix24 = "<tt:PrefixLength>24</tt:PrefixLength>";
    const std::string manualStatic =
        "<tt:Manual><tt:Address>192.0.2.10</tt:Address>" + prefix24 + "</tt:Manual><tt:DHCP>false</tt:DHCP>";
    struct Case {
        const char* what;
        json soap;
        int result;
        bool dhcp;
        const char *ip, *mask, *gateway; // "-": left as it was
    } cases[] = {
        {"static /24", json::object(), 0, false, "192.0.2.10", "255.255.255.0", "192.0.2.1"},
        {"static /16",
         {{"prefix_length", 16}, {"gateway", "192.0.2.254"}},
         0,
         false,
         "192.0.2.10",
         "255.255.0.0",
         "192.0.2.254"},
        {"static /8", {{"prefix_length", 8}}, 0, false, "192.0.2.10", "255.0.0.0", "192.0.2.1"},
        // Every prefix length a network can have.
        {"static /20", {{"prefix_length", 20}}, 0, false, "192.0.2.10", "255.255.240.0", "192.0.2.1"},
        {"static /23", {{"prefix_length", 23}}, 0, false, "192.0.2.10", "255.255.254.0", "192.0.2.1"},
        {"static /25", {{"prefix_length", 25}}, 0, false, "192.0.2.10", "255.255.255.128", "192.0.2.1"},
        {"static /1", {{"prefix_length", 1}}, 0, false, "192.0.2.10", "128.0.0.0", "192.0.2.1"},
        {"static /32", {{"prefix_length", 32}}, 0, false, "192.0.2.10", "255.255.255.255", "192.0.2.1"},
        {"static /0", {{"prefix_length", 0}}, 11, false, "192.0.2.10", "-", "-"},
        {"static /33", {{"prefix_length", 33}}, 11, false, "192.0.2.10", "-", "-"},
        {"DHCP lease", {{"dhcp", true}}, 0, true, "192.0.2.10", "255.255.255.0", "192.0.2.1"},
        {"DHCP lease /25",
         {{"dhcp", true}, {"prefix_length", 25}},
         0,
         true,
         "192.0.2.10",
         "255.255.255.128",
         "192.0.2.1"},
        {"DHCP, no lease shown", Answer("GetNetworkInterfaces", noFromDhcp), 0, true, "-", "-", "192.0.2.1"},
        {"no gateway", Answer("GetNetworkDefaultGateway", ""), 11, false, "192.0.2.10", "255.255.255.0", "-"},
        {"no IPv4 part", Answer("GetNetworkInterfaces", noIpv4), 11, true, "-", "-", "-"},
        {"interfaces refused", Script("GetNetworkInterfaces", kFault), 11, true, "192.0.2.10", "-", "-"},
        // What the answer leaves out differs from what it gives empty.
        {"no interface", Answer("GetNetworkInterfaces", ""), 11, true, "192.0.2.10", "-", "-"},
        {"manual entry without address",
         Answer("GetNetworkInterfaces", nic("<tt:Manual>" + prefix24 + "</tt:Manual><tt:DHCP>false</tt:DHCP>")), 11,
         false, "-", "-", "-"},
        // Text that is no IPv4 address is refused as a missing address is.
        {"manual address empty",
         Answer("GetNetworkInterfaces",
                nic("<tt:Manual><tt:Address></tt:Address>" + prefix24 + "</tt:Manual><tt:DHCP>false</tt:DHCP>")),
         11, false, "-", "-", "-"},
        {"lease without address",
         Answer("GetNetworkInterfaces", nic("<tt:FromDHCP>" + prefix24 + "</tt:FromDHCP><tt:DHCP>true</tt:DHCP>")), 11,
         true, "-", "-", "-"},
        {"address with bytes that are not UTF-8",
         Script("GetNetworkInterfaces",
                {{"response_hex", Hex(nic("<tt:Manual><tt:Address>1\xFF\xFE"
                                          "92.0.2.2</tt:Address>" +
                                          prefix24 + "</tt:Manual><tt:DHCP>false</tt:DHCP>"))}}),
         11, false, "-", "-", "-"},
        {"address of one part",
         Answer("GetNetworkInterfaces",
                nic("<tt:Manual><tt:Address>1</tt:Address>" + prefix24 + "</tt:Manual><tt:DHCP>false</tt:DHCP>")),
         11, false, "-", "-", "-"},
        {"lease that is no address",
         Answer("GetNetworkInterfaces", nic("<tt:FromDHCP><tt:Address>camera</tt:Address>" + prefix24 +
                                            "</tt:FromDHCP><tt:DHCP>true</tt:DHCP>")),
         11, true, "-", "-", "-"},
        {"gateway that is no address",
         Script("GetNetworkDefaultGateway",
                {{"response_hex", Hex("<tds:NetworkGateway><tt:IPv4Address>1\xEF\xBF\xBD"
                                      "92.0.2.254</tt:IPv4Address></tds:NetworkGateway>")}}),
         11, false, "192.0.2.10", "255.255.255.0", "-"},
        // The interface holding the camera's address counts, wherever it is listed.
        {"the interface at the address counts", Answer("GetNetworkInterfaces", noIpv4 + nic(manualStatic)), 0, false,
         "192.0.2.10", "255.255.255.0", "192.0.2.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, c.soap)});
        DevicePtr d = LoggedIn(kIp);
        bool dhcp = true;
        std::string ip = "-", mask = "-", gateway = "-";
        EXPECT_EQ(d->GetNetworkInfo(&dhcp, &ip, &mask, &gateway), c.result);
        EXPECT_EQ(dhcp, c.dhcp);
        EXPECT_EQ(ip, c.ip);
        EXPECT_EQ(mask, c.mask);
        EXPECT_EQ(gateway, c.gateway);
    }
    // Before a login there is no address to ask: the cached address comes back.
    DevicePtr fresh = Device(kIp);
    std::string ip;
    bool dhcp = false;
    std::string mask, gateway;
    EXPECT_EQ(fresh->GetNetworkInfo(&dhcp, &ip, &mask, &gateway), 11);
    EXPECT_EQ(ip, kIp);
}

TEST_F(DeviceSimTest, DnsReadingsAndChanges)
{
    auto server = [](const char* list, const char* ip) {
        return std::string("<tt:") + list + "><tt:Type>IPv4</tt:Type>" +
               (ip ? std::string("<tt:IPv4Address>") + ip + "</tt:IPv4Address>" : "") + "</tt:" + list + ">";
    };
    auto info = [](bool fromDhcp, const std::string& servers) {
        return "<tds:DNSInformation><tt:FromDHCP>" + std::string(fromDhcp ? "true" : "false") + "</tt:FromDHCP>" +
               servers + "</tds:DNSInformation>";
    };
    struct Case {
        const char* what;
        json soap;
        int result;
        bool fromDhcp;
        const char *dns1, *dns2;
    } cases[] = {
        {"three manual",
         Answer("GetDNS", info(false, server("DNSManual", "192.0.2.51") + server("DNSManual", "192.0.2.52") +
                                          server("DNSManual", "192.0.2.53"))),
         0, false, "192.0.2.51", "192.0.2.52"},
        {"one manual", Answer("GetDNS", info(false, server("DNSManual", "192.0.2.51"))), 0, false, "192.0.2.51", "-"},
        {"manual without address", Answer("GetDNS", info(false, server("DNSManual", nullptr))), 0, false, "", "-"},
        {"one by DHCP", Answer("GetDNS", info(true, server("DNSFromDHCP", "192.0.2.61"))), 0, true, "192.0.2.61", "-"},
        {"two by DHCP",
         Answer("GetDNS", info(true, server("DNSFromDHCP", "192.0.2.61") + server("DNSFromDHCP", "192.0.2.62"))), 0,
         true, "192.0.2.61", "192.0.2.62"},
        {"three by DHCP",
         Answer("GetDNS", info(true, server("DNSFromDHCP", "192.0.2.61") + server("DNSFromDHCP", "192.0.2.62") +
                                         server("DNSFromDHCP", "192.0.2.63"))),
         0, true, "-", "-"},
        {"no DNS information", Answer("GetDNS", ""), 0, true, "-", "-"},
        {"refused", Script("GetDNS", kFault), 12, true, "-", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, c.soap)});
        DevicePtr d = LoggedIn(kIp);
        bool fromDhcp = true;
        std::string dns1 = "-", dns2 = "-";
        EXPECT_EQ(d->GetDNS(&fromDhcp, &dns1, &dns2), c.result);
        EXPECT_EQ(fromDhcp, c.fromDhcp);
        EXPECT_EQ(dns1, c.dns1);
        EXPECT_EQ(dns2, c.dns2);
    }

    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    ASSERT_EQ(d->SetDNS(false, "192.0.2.53", "192.0.2.54"), 0);
    EXPECT_EQ(State(kIp)["dns"], json({"192.0.2.53", "192.0.2.54"}));
    // Neither server given: no manual entry goes out, the cache keeps both.
    ASSERT_EQ(d->SetDNS(false, "", ""), 0);
    EXPECT_EQ(LastBody("SetDNS"), "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP></tds:SetDNS>");
    EXPECT_EQ(d->GetNetworkSettings()->dns1, "192.0.2.53");
    EXPECT_EQ(d->GetNetworkSettings()->dns2, "192.0.2.54");
    // From DHCP: no manual entry either, but the given server is still cached.
    ASSERT_EQ(d->SetDNS(true, "192.0.2.7", ""), 0);
    EXPECT_EQ(LastBody("SetDNS"), "<tds:SetDNS><tds:FromDHCP>true</tds:FromDHCP></tds:SetDNS>");
    EXPECT_TRUE(d->GetNetworkSettings()->dnsFromDhcp);
    EXPECT_EQ(d->GetNetworkSettings()->dns1, "192.0.2.7");
    EXPECT_EQ(State(kIp)["dns_from_dhcp"], true);

    // The camera's search domain goes back with the servers the user set;
    // one that cannot go back as the camera holds it stops the change.
    const std::string domain = "<tt:SearchDomain>example.org</tt:SearchDomain>";
    Start({Camera(kIp, Answer("GetDNS", info(false, domain + server("DNSManual", "192.0.2.51"))))});
    d = LoggedIn(kIp);
    ASSERT_EQ(d->SetDNS(false, "192.0.2.53", ""), 0);
    EXPECT_EQ(LastBody("SetDNS"), "<tds:SetDNS><tds:FromDHCP>false</tds:FromDHCP><tds:SearchDomain>example.org"
                                  "</tds:SearchDomain><tds:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>"
                                  "192.0.2.53</tt:IPv4Address></tds:DNSManual></tds:SetDNS>");
    Start({Camera(kIp, Script("GetDNS", {{"response_hex", Hex(info(false, "<tt:SearchDomain>ex\xFF"
                                                                          "ample.org</tt:SearchDomain>"))}}))});
    d = LoggedIn(kIp);
    EXPECT_EQ(d->SetDNS(false, "192.0.2.53", ""), DEVICE_ERR_SET_DNS);
    EXPECT_EQ(Operations(), Ops{"GetDNS"});

    Start({Camera(kIp, Script("SetDNS", kFault))});
    DevicePtr refused = LoggedIn(kIp);
    EXPECT_EQ(refused->SetDNS(false, "192.0.2.9", ""), DEVICE_ERR_SET_DNS);
    EXPECT_EQ(refused->GetNetworkSettings()->dns1, "");
}

TEST_F(DeviceSimTest, TimeZoneAndNtpRequests)
{
    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    struct Case {
        int type;
        const char* sent;
    } cases[] = {{0, "Manual"}, {5, "Manual"}, {-1, "Manual"}, {1, "NTP"}};
    for (const Case& c : cases) {
        ASSERT_EQ(d->SetTimeSettings("CST-8", c.type, c.type == 1), 0);
        EXPECT_EQ(State(kIp)["date_time_type"], c.sent) << c.type;
    }
    EXPECT_EQ(LastBody("SetSystemDateAndTime"),
              "<tds:SetSystemDateAndTime><tds:DateTimeType>NTP</tds:DateTimeType>"
              "<tds:DaylightSavings>true</tds:DaylightSavings><tds:TimeZone><tt:TZ>CST-8</tt:TZ></tds:TimeZone>"
              "</tds:SetSystemDateAndTime>");
    EXPECT_EQ(State(kIp)["time_zone"], "CST-8");
    ASSERT_EQ(d->SetNTP(false, "192.0.2.123"), 0);
    EXPECT_EQ(State(kIp)["ntp"], json({"192.0.2.123"}));
    ASSERT_EQ(d->SetNTP(true, nullptr), 0);
    EXPECT_EQ(State(kIp)["ntp_from_dhcp"], true);

    Start({Camera(kIp, {{"scripts", {{"SetSystemDateAndTime", kFault}, {"SetNTP", kFault}}}})});
    DevicePtr refused = LoggedIn(kIp);
    EXPECT_EQ(refused->SetTimeSettings("UTC0", 0, false), DEVICE_ERR_SET_TIME);
    EXPECT_EQ(refused->SetNTP(false, "192.0.2.123"), DEVICE_ERR_SET_NTP);
    // Not logged in: no address to send to.
    EXPECT_EQ(Device(kIp)->SetNTP(false, "192.0.2.123"), DEVICE_ERR_SET_NTP);
}

TEST_F(DeviceSimTest, NetworkChangeRules)
{
    Start({Camera(kIp)});
    DevicePtr d = Device(kIp);
    bool reboot = false;
    // Not logged in, not in multicast mode: refused, nothing sent.
    EXPECT_EQ(d->SetNetwork("192.0.2.1", false, "192.0.2.20", "255.255.255.0", "192.0.2.1", &reboot),
              DEVICE_ERR_NOT_LOGGED_IN);
    EXPECT_EQ(d->EnableDHCP(true, "192.0.2.1"), DEVICE_ERR_NOT_LOGGED_IN);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(d->IsChanged());

    // Logged in, empty address: the cached address stays, the service URL is
    // rebuilt from it with the port it had, and the device counts as changed.
    d->SetDeviceServiceUrl("http://" + kIp + ":80/onvif/device_service");
    ASSERT_EQ(d->Login(), 0);
    ASSERT_EQ(d->SetNetwork("192.0.2.1", false, "", "255.255.255.0", "192.0.2.1", &reboot), 0);
    EXPECT_EQ(d->GetIP(), kIp);
    EXPECT_EQ(d->GetPort(), "80");
    EXPECT_TRUE(d->IsChanged());
    EXPECT_EQ(d->GetNetworkSettings()->mask, "255.255.255.0");
    EXPECT_EQ(d->GetNetworkSettings()->gateway, "192.0.2.1");

    // EnableDHCP(false) still switches the camera to DHCP.
    d->SetChanged(false);
    ASSERT_EQ(d->EnableDHCP(false, "192.0.2.1"), 0);
    EXPECT_TRUE(d->GetNetworkSettings()->dhcp);
    EXPECT_TRUE(d->IsChanged());
    EXPECT_EQ(State(kIp)["dhcp"], true);

    // A refused change is reported and changes nothing.
    Start({Camera(kIp, Script("SetNetworkInterfaces", kFault))});
    DevicePtr refused = LoggedIn(kIp);
    EXPECT_EQ(refused->SetNetwork("192.0.2.1", false, "192.0.2.20", "255.255.255.0", "192.0.2.1", &reboot),
              DEVICE_ERR_SET_NETWORK);
    EXPECT_EQ(refused->EnableDHCP(true, "192.0.2.1"), DEVICE_ERR_ENABLE_DHCP);
    EXPECT_FALSE(refused->IsChanged());
    EXPECT_EQ(refused->GetIP(), kIp);

    // Multicast mode needs no login and sends no SOAP request; the default
    // account is taken and kept, and the address follows the assignment.
    Start({Camera(kIp)});
    DiscoverDeviceInfo r;
    r.ip = kIp;
    r.mac = "0012c000020a"; // the simulated camera at 192.0.2.10
    r.xaddrs = DeviceUrl(kIp);
    DevicePtr other(CreateOnvifDevice(r));
    other->SetMulticastMode(true);
    reboot = false;
    ASSERT_EQ(other->SetNetwork("192.0.2.1", false, "192.0.2.20", "255.255.255.0", "192.0.2.1", &reboot), 0);
    EXPECT_TRUE(reboot);
    EXPECT_TRUE(other->IsChanged());
    EXPECT_EQ(other->GetIP(), "192.0.2.20");
    std::string user;
    other->GetUserName(user);
    EXPECT_EQ(user, "admin");
    ASSERT_EQ(other->EnableDHCP(true, "192.0.2.1"), 0);
    EXPECT_EQ(other->GetIP(), ""); // the assignment leaves the address to the lease
    EXPECT_TRUE(other->GetNetworkSettings()->dhcp);
    EXPECT_TRUE(Requests().empty());

    // A camera on port 8080 is looked for there at its new address.
    Start({Camera(kIp)});
    DevicePtr onPort(CreateOnvifDevice(r));
    onPort->SetDeviceServiceUrl("http://" + kIp + ":8080/onvif/device_service");
    onPort->SetMulticastMode(true);
    ASSERT_EQ(onPort->SetNetwork("192.0.2.1", false, "192.0.2.21", "255.255.255.0", "192.0.2.1", &reboot), 0);
    EXPECT_EQ(onPort->GetIP(), "192.0.2.21");
    EXPECT_EQ(onPort->GetPort(), "8080");
}

TEST_F(DeviceSimTest, MaskGoesOutAsItsPrefixAndComesBack)
{
    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    struct Case {
        const char* mask;
        int prefix;
    } cases[] = {{"255.255.254.0", 23}, {"255.255.255.128", 25}, {"255.255.255.0", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        bool reboot = false;
        ASSERT_EQ(d->SetNetwork("192.0.2.1", false, kIp, c.mask, "192.0.2.1", &reboot), 0);
        EXPECT_EQ(State(kIp)["prefix_length"], c.prefix);
        bool dhcp = true;
        std::string ip, mask, gateway;
        ASSERT_EQ(d->GetNetworkInfo(&dhcp, &ip, &mask, &gateway), 0);
        EXPECT_EQ(mask, c.mask);
    }
}

// A typo in the mask must not leave the camera off its subnet: refused, the
// camera and the cached settings untouched.
TEST_F(DeviceSimTest, MaskThatIsNoMaskLeavesTheCameraAlone)
{
    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    for (const char* mask : {"255.255.255", "255.0.255.0", "192.0.2.300"}) {
        SCOPED_TRACE(mask);
        Clear();
        bool reboot = false;
        EXPECT_EQ(d->SetNetwork("192.0.2.1", false, "192.0.2.20", mask, "192.0.2.1", &reboot), DEVICE_ERR_SET_NETWORK);
        EXPECT_TRUE(Requests().empty());
        EXPECT_EQ(State(kIp)["prefix_length"], 24);
        EXPECT_EQ(d->GetIP(), kIp);
        EXPECT_FALSE(d->IsChanged());
    }
}

TEST_F(DeviceSimTest, StreamAddresses)
{
    const std::string on = "192.0.2.11", guarded = "192.0.2.12", single = "192.0.2.13", bare = "192.0.2.14";
    Start({Camera(kIp), Camera(on, {{"h265", "ON"}, {"open_operations", {"GetH265"}}}),
           Camera(guarded, {{"h265", "ON"}}), // wants a token for the query, which carries none
           Camera(single, {{"profiles", {"Main"}}}),
           Camera(bare, {{"scripts", {{"GetH265", kFault}, {"GetProfiles", kFault}}}})});
    struct Case {
        std::string ip;
        int sub;
        int result;
        std::string uri;
    } cases[] = {
        {kIp, 0, 0, "rtsp://" + kIp + ":554/Profile_1"},
        {kIp, 1, 0, "rtsp://" + kIp + ":554/Profile_2"},
        {on, 0, 0, "rtsp://" + on + "/h265"},
        {on, 1, 0, "rtsp://" + on + ":554/Profile_2"},
        {guarded, 0, 0, "rtsp://" + guarded + ":554/Profile_1"},
        {single, 0, 0, "rtsp://" + single + ":554/Main"},
        // A failure empties the output.
        {single, 7, DEVICE_ERR_NO_SUB_PROFILE, ""},
        {bare, 0, DEVICE_ERR_NO_PROFILE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip + " sub " + std::to_string(c.sub));
        DevicePtr d = LoggedIn(c.ip);
        std::string uri = "-";
        EXPECT_EQ(d->GetStreamUri(c.sub, &uri), c.result);
        EXPECT_EQ(uri, c.uri);
        Ops ops = Operations(c.ip);
        bool asked = std::count(ops.begin(), ops.end(), "GetH265") == 1;
        EXPECT_EQ(asked, c.sub == 0 && c.result != DEVICE_ERR_NO_PROFILE);
        for (auto& r : Requests(c.ip))
            EXPECT_EQ(r["token"].is_null(), r["op"] == "GetH265") << r["op"];
        bool media = std::count(ops.begin(), ops.end(), "GetStreamUri") == 1;
        EXPECT_EQ(media, c.result == 0 && c.uri.find("/h265") == std::string::npos);
    }
    // No address from the camera: a failure, with nothing left over in the
    // output to be played as this camera's.
    struct Failing {
        const char* what;
        json soap;
    } failing[] = {
        {"refused", Script("GetStreamUri", kFault)},
        {"empty address", {{"stream_uri", ""}}},
        {"no address", Answer("GetStreamUri", "<trt:MediaUri><tt:Timeout>PT60S</tt:Timeout></trt:MediaUri>")},
    };
    for (const Failing& f : failing) {
        SCOPED_TRACE(f.what);
        Start({Camera(kIp, f.soap)});
        std::string uri = "rtsp://192.0.2.99/stale";
        EXPECT_EQ(LoggedIn(kIp)->GetStreamUri(0, &uri), DEVICE_ERR_NO_PROFILE);
        EXPECT_EQ(uri, "");
    }
}

TEST_F(DeviceSimTest, VideoStandard)
{
    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    for (int bad : {0, 3, -1}) {
        EXPECT_EQ(d->SetVideoFormat(bad), DEVICE_ERR_SET_VIDEO_FORMAT);
    }
    EXPECT_TRUE(Requests().empty());
    struct Case {
        int format;
        const char* mode;
    } cases[] = {{VIDEO_FORMAT_NTSC, "NTSC"}, {VIDEO_FORMAT_PAL, "PAL"}};
    for (const Case& c : cases) {
        ASSERT_EQ(d->SetVideoFormat(c.format), 0);
        EXPECT_EQ(State(kIp)["video_format"], c.mode);
        EXPECT_EQ(d->GetBasicInfo()->videoFormat, c.mode);
        int read = 0;
        ASSERT_EQ(d->GetVideoFormat(&read), 0);
        EXPECT_EQ(read, c.format);
    }
    Start({Camera(kIp, {{"scripts", {{"SetVideoFormat", kFault}, {"GetVideoFormat", kFault}}}})});
    DevicePtr refused = LoggedIn(kIp);
    ASSERT_EQ(refused->SetVideoFormat(VIDEO_FORMAT_PAL), DEVICE_ERR_SET_VIDEO_FORMAT);
    EXPECT_EQ(refused->GetBasicInfo()->videoFormat, "");
    int read = 5;
    EXPECT_EQ(refused->GetVideoFormat(&read), DEVICE_ERR_GET_VIDEO_FORMAT);
    EXPECT_EQ(read, 5);
}

TEST_F(DeviceSimTest, RefreshAll)
{
    Start({Camera(kIp, {{"hostname", "gate"}, {"video_format", "NTSC"}, {"dns", {"192.0.2.53", "192.0.2.54"}}}),
           Camera("192.0.2.11", {{"hostname", "yard"}, {"scripts", {{"GetVideoFormat", kFault}}}})});
    DevicePtr d = LoggedIn(kIp);
    ASSERT_EQ(d->RefreshAll(), 0);
    const DeviceBasicInfo* b = d->GetBasicInfo();
    EXPECT_EQ(b->hostname, "gate");
    EXPECT_EQ(b->firmwareVersion, "V1.0.0");
    EXPECT_EQ(b->videoFormat, "NTSC");
    const DeviceNetworkSettings* n = d->GetNetworkSettings();
    EXPECT_FALSE(n->dhcp);
    EXPECT_EQ(n->mask, "255.255.255.0");
    EXPECT_EQ(n->gateway, "192.0.2.1");
    EXPECT_EQ(n->dns1, "192.0.2.53");
    EXPECT_EQ(n->dns2, "192.0.2.54");

    // No extension service: 14, the name refreshed, the network record untouched.
    DevicePtr other = LoggedIn("192.0.2.11");
    EXPECT_EQ(other->RefreshAll(), DEVICE_ERR_GET_VIDEO_FORMAT);
    EXPECT_EQ(other->GetBasicInfo()->hostname, "yard");
    EXPECT_EQ(other->GetNetworkSettings()->mask, "");
    EXPECT_EQ(other->GetNetworkSettings()->ip, "192.0.2.11");
    EXPECT_EQ(Operations("192.0.2.11"), (Ops{"GetHostname", "GetVideoFormat"}));
}

TEST_F(DeviceSimTest, FirmwareUpgradeStops)
{
    // The first camera would wait as long as an upgrade may, the third hold its
    // answer to the image nearly as long: only the stop ends them.
    const nlohmann::json holdsItsAnswer = {{"upload", {{"delay_ms", 100000}}}};
    Start({Camera(kIp, {{"upload_delay", "PT300S"}}), Camera("192.0.2.11", {{"upload_delay", "PT0.2S"}}),
           Camera("192.0.2.12", {{"upload_delay", "PT0S"}, {"scripts", holdsItsAnswer}})});
    const TempFile image("fw-stop.bin", std::string(1000, 'x'));
    const std::string& path = image.Path();
    enum class Stop { Asked, OnceTold, OnceOut, Never };
    struct Case {
        const char* what;
        std::string ip;
        Stop stop;
        int result;
        Ops ops;
    } cases[] = {
        // A camera told of the upgrade waits for an image that would never come.
        {"stop asked before the camera is told", kIp, Stop::Asked, DEVICE_ERR_UPLOAD_FILE, {}},
        {"stop during the camera's wait", kIp, Stop::OnceTold, DEVICE_ERR_UPLOAD_FILE, {"StartFirmwareUpgrade"}},
        {"no stop", "192.0.2.11", Stop::Never, DEVICE_OK, {"StartFirmwareUpgrade", "upload"}},
        // It holds the whole image: only its answer is lost.
        {"stop once the image is out",
         "192.0.2.12",
         Stop::OnceOut,
         DEVICE_ERR_UPLOAD_FILE,
         {"StartFirmwareUpgrade", "upload"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DevicePtr d = LoggedIn(c.ip);
        std::vector<bool> sending;
        auto stopAsked = [&] {
            if (c.stop == Stop::OnceOut)
                return sending.size() == 2;
            if (c.stop == Stop::OnceTold) {
                const Ops sent = Operations(c.ip);
                return std::find(sent.begin(), sent.end(), "StartFirmwareUpgrade") != sent.end();
            }
            return c.stop == Stop::Asked;
        };
        // Told only when the image goes out, and then that it is out.
        EXPECT_EQ(d->UpgradeFirmwareUnlessStopped(std::wstring(path.begin(), path.end()), stopAsked,
                                                  [&](bool going) { sending.push_back(going); }),
                  c.result);
        EXPECT_EQ(Operations(c.ip), c.ops);
        const std::vector<bool> told = {true, false};
        const bool sent = std::find(c.ops.begin(), c.ops.end(), "upload") != c.ops.end();
        EXPECT_EQ(sending, sent ? told : std::vector<bool>());
    }
}

// A login asked to stop sends nothing more from then on: a stop that comes
// once the name has been read leaves the name unwritten.
TEST_F(DeviceSimTest, LoginStopsBetweenItsRequests)
{
    const struct {
        const char* what;
        size_t stopAfter; // the stop is asked once the camera has had this many requests
        int result;
        Ops ops;
    } cases[] = {
        {"stop asked before", 0, DEVICE_ERR_CAPABILITIES, {}},
        {"stop once the capabilities are in", 1, DEVICE_ERR_GET_HOSTNAME, {"GetCapabilities"}},
        {"stop once the name is read", 2, DEVICE_ERR_SET_HOSTNAME, {"GetCapabilities", "GetHostname"}},
        {"stop once the name is written back",
         3,
         DEVICE_ERR_DEVICE_INFO,
         {"GetCapabilities", "GetHostname", "SetHostname"}},
        {"no stop", 99, DEVICE_OK, kLoginOps},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp)});
        DevicePtr d = Device(kIp);
        EXPECT_EQ(d->LoginUnlessStopped([&] { return Operations().size() >= c.stopAfter; }), c.result);
        EXPECT_EQ(d->IsLoggedIn(), c.result == DEVICE_OK);
        EXPECT_EQ(Operations(), c.ops);
        if (c.result != DEVICE_OK) {
            // A later login without a stop runs whole: nothing of the stop is left behind.
            Clear();
            EXPECT_EQ(d->Login(), DEVICE_OK);
            EXPECT_EQ(Operations(), kLoginOps);
        }
    }
}

// A refresh asked to stop sends nothing more from then on, and the records
// keep what the reads it did not make would have changed.
TEST_F(DeviceSimTest, RefreshAllStopsBetweenItsRequests)
{
    const Ops all = {"GetHostname", "GetVideoFormat", "GetNetworkInterfaces", "GetNetworkDefaultGateway", "GetDNS"};
    const struct {
        const char* what;
        size_t stopAfter; // the stop is asked once the camera has had this many requests
        int result;
        size_t sent; // of `all`
    } cases[] = {
        {"stop asked before", 0, DEVICE_ERR_GET_VIDEO_FORMAT, 0},
        {"stop once the name is read", 1, DEVICE_ERR_GET_VIDEO_FORMAT, 1},
        {"stop once the video standard is read", 2, DEVICE_ERR_GET_NETWORK, 2},
        // The interfaces and the gateway are one exchange.
        {"stop once the network is read", 3, DEVICE_ERR_GET_DNS, 4},
        {"no stop", 99, DEVICE_OK, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, {{"hostname", "gate"}, {"video_format", "NTSC"}, {"dns", {"192.0.2.53"}}})});
        DevicePtr d = LoggedIn(kIp);
        ASSERT_EQ(d->RefreshAll(), DEVICE_OK);
        Clear();
        EXPECT_EQ(d->RefreshAllUnlessStopped([&] { return Operations().size() >= c.stopAfter; }), c.result);
        EXPECT_EQ(Operations(), Ops(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.sent)));
        EXPECT_EQ(d->GetBasicInfo()->hostname, "gate");
        EXPECT_EQ(d->GetNetworkSettings()->mask, "255.255.255.0");
        EXPECT_EQ(d->GetNetworkSettings()->dns1, "192.0.2.53");
    }
}

TEST_F(DeviceSimTest, TwoThreadsShareOneDevice)
{
    Start({Camera(kIp)});
    DevicePtr d = LoggedIn(kIp);
    std::atomic<bool> done{false};
    // The worker keeps refreshing while the other thread rewrites the texts
    // the requests copy.
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(d->RefreshAll(), 0);
        done = true;
    });
    for (int i = 0; !done; ++i) {
        d->SetUserName("admin");
        d->SetPassword("admin");
        std::string user;
        d->GetUserName(user);
        EXPECT_EQ(user, "admin");
        EXPECT_EQ(d->GetIP(), kIp);
        EXPECT_EQ(d->GetFirmwareVersion(), "V1.0.0");
    }
    worker.join();
}

} // namespace
} // namespace device_test

namespace device_test {
namespace {

// Names the login reads other than the camera holds them (white space that
// reading a token collapses, bytes that are not UTF-8) log in, are shown as
// read and are not written back; the camera keeps its bytes.
TEST_F(DeviceSimTest, NamesNotReadAsHeldAreLeftOnTheCamera)
{
    const std::string R = "\xEF\xBF\xBD";
    const struct {
        const char* what;
        std::string held;
        std::string read;
        bool written;
    } cases[] = {
        {"plain", "front door", "front door", true},
        {"padded", "  padded name  ", "padded name", false},
        {"repeated blanks and a tab", "  padded  name\twith tab  ", "padded name with tab", false},
        {"not UTF-8", "ev\xFF\xFE\x80il", "ev" + R + R + R + "il", false},
        {"cut at the end", "Tor \xE6\x9D", "Tor " + R, false},
        {"overlong and past U+10FFFF", "a\xC0\xAF\xF4\x90\x80\x80z", "a" + R + R + R + R + R + R + "z", false},
        // XML 1.0 cannot carry these controls (DEL it can).
        {"control characters",
         "Bell\x07"
         "Esc\x1B[31mRed\x7F"
         "Del",
         "Bell\x07"
         "Esc\x1B[31mRed\x7F"
         "Del",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Start({Camera(kIp, {{"hostname_hex", Hex(c.held)}})});
        DevicePtr d = LoginExpectingName(kIp, c.held, c.read, c.written);
        EXPECT_EQ(d->RefreshAll(), DEVICE_OK);
        EXPECT_EQ(d->GetBasicInfo()->hostname, c.read);
        EXPECT_EQ(State(kIp)["hostname_hex"], Hex(c.held));
    }
}

} // namespace
} // namespace device_test

namespace device_test {
namespace {

// One interface at 192.0.2.10/24 with the given token, and its Info element
// (empty: none).
std::string InterfaceWithToken(const std::string& token, const std::string& info = "")
{
    return "<tds:NetworkInterfaces token=\"" + token + "\"><tt:Enabled>true</tt:Enabled>" + info +
           "<tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual>"
           "<tt:Address>192.0.2.10</tt:Address><tt:PrefixLength>24</tt:PrefixLength></tt:Manual>"
           "<tt:DHCP>false</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces>";
}

// A token read from the camera that did not arrive as the camera gave it
// (bytes that are not UTF-8, cut at a NUL, a character XML 1.0 cannot carry)
// is never sent: the operation that needs it fails and sends nothing with it.
TEST_F(DeviceSimTest, TokensNotAsGivenAreNeverSent)
{
    auto profiles = [](const std::string& token) {
        return "<trt:Profiles token=\"" + token + "\" fixed=\"true\"><tt:Name>main</tt:Name></trt:Profiles>";
    };
    const struct {
        const char* what;
        std::string token;
        bool sent;
    } cases[] = {
        {"as given", "Profile_1", true},
        {"encoded surrogate", "e\xED\xA0\x80th0", false},
        {"not UTF-8", "Profile\xFF_1", false},
        {"NUL", std::string("e\0th0", 5), false},
        {"control character", "Profile\x07_1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        json scripts = {{"GetNetworkInterfaces", {{"response_hex", Hex(InterfaceWithToken(c.token))}}},
                        {"GetProfiles", {{"response_hex", Hex(profiles(c.token))}}}};
        Start({Camera(kIp, {{"scripts", scripts}, {"profiles", {"Profile_1"}}})});
        DevicePtr d = LoggedIn(kIp);
        std::string uri = "-";
        EXPECT_EQ(d->GetStreamUri(0, &uri), c.sent ? DEVICE_OK : DEVICE_ERR_NO_PROFILE);
        if (!c.sent) {
            EXPECT_EQ(d->EnableDHCP(true, ""), DEVICE_ERR_ENABLE_DHCP);
        }
        // The last: a change that goes out moves the camera.
        bool rebootNeeded = false;
        EXPECT_EQ(d->SetNetwork("", false, "192.0.2.20", "255.255.255.0", "192.0.2.1", &rebootNeeded),
                  c.sent ? DEVICE_OK : DEVICE_ERR_SET_NETWORK);
        const Ops ops = Operations();
        for (const char* op : {"SetNetworkDefaultGateway", "SetNetworkInterfaces", "GetStreamUri"})
            EXPECT_EQ(std::count(ops.begin(), ops.end(), op), c.sent ? 1 : 0) << op;
        if (c.sent) {
            EXPECT_NE(LastBody("SetNetworkInterfaces").find("<tds:InterfaceToken>" + c.token + "<"), std::string::npos);
        }
    }
}

} // namespace
} // namespace device_test

namespace device_test {
namespace {

// An answer declared in a Latin encoding, which gSOAP reads as Latin-1: a
// text that reads as the camera's own bytes (ASCII) goes back to it, one with
// a byte above 0x7F, which reads otherwise, never does.
TEST_F(DeviceSimTest, LatinAnswersGoBackOnlyAsTheCameraSentThem)
{
    auto interfaces = [](const std::string& token) {
        return InterfaceWithToken(token, "<tt:Info><tt:Name>\xE9th0</tt:Name><tt:HwAddress>00:12:c0:00:02:0a"
                                         "</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info>");
    };
    for (const char* encoding : {"ISO-8859-1", "ISO_8859-1", "ISO_8859-15"}) {
        const struct {
            const char* what;
            std::string token;
            bool sent;
        } tokens[] = {
            {"ASCII token", "eth0", true},
            {"token with a byte above 0x7F", "\xE9th0", false},
        };
        for (const auto& c : tokens) {
            SCOPED_TRACE(std::string(encoding) + ", " + c.what);
            json script = {{"response_hex", Hex(interfaces(c.token))}, {"declared_encoding", encoding}};
            Start({Camera(kIp, {{"scripts", {{"GetNetworkInterfaces", script}}}})});
            DevicePtr d = LoggedIn(kIp);
            bool rebootNeeded = false;
            EXPECT_EQ(d->SetNetwork("", false, "192.0.2.20", "255.255.255.0", "192.0.2.1", &rebootNeeded),
                      c.sent ? DEVICE_OK : DEVICE_ERR_SET_NETWORK);
            const Ops ops = Operations();
            EXPECT_EQ(std::count(ops.begin(), ops.end(), "SetNetworkInterfaces"), c.sent ? 1 : 0);
            if (c.sent) {
                EXPECT_NE(LastBody("SetNetworkInterfaces").find("<tds:InterfaceToken>eth0<"), std::string::npos);
            }
        }

        const struct {
            const char* what;
            std::string held;
            std::string read;
            bool written;
        } names[] = {
            {"ASCII name", "front door", "front door", true},
            {"name with a byte above 0x7F", "Caf\xE9", "Caf\xC3\xA9", false},
        };
        for (const auto& c : names) {
            SCOPED_TRACE(std::string(encoding) + ", " + c.what);
            Start({Camera(kIp, {{"hostname_hex", Hex(c.held)},
                                {"scripts", {{"GetHostname", {{"declared_encoding", encoding}}}}}})});
            LoginExpectingName(kIp, c.held, c.read, c.written);
            EXPECT_EQ(State(kIp)["hostname_hex"], Hex(c.held));
        }
    }
}

// A GetDNS answer is judged whole up to the answer bounds (1 MB, 1000 entries
// of a list): a long one goes back with the change; one past the bounds
// fails saying it could not be read.
TEST_F(DeviceSimTest, LongDnsAnswersAreJudgedWhole)
{
    auto domains = [](size_t count, size_t length) {
        std::string list;
        for (size_t i = 0; i < count; ++i) {
            std::string name = "camera-" + std::to_string(1000 + i) + ".building-b.site-a.example.org";
            name.resize(std::max(name.size(), length), 'x');
            list += "<tt:SearchDomain>" + name + "</tt:SearchDomain>";
        }
        return list;
    };
    const std::string server = "<tt:DNSManual><tt:Type>IPv4</tt:Type><tt:IPv4Address>192.0.2.51</tt:IPv4Address>"
                               "</tt:DNSManual>";
    const struct {
        const char* what;
        std::string list;
        size_t count;
        int result;
        const char* said; // on the error output
    } cases[] = {
        {"999 search domains", domains(999, 0), 999, DEVICE_OK, ""},
        {"one of 70000 bytes", domains(1, 70000), 1, DEVICE_OK, ""},
        {"1001 search domains", domains(1001, 0), 1001, DEVICE_ERR_SET_DNS,
         "the camera's DNS settings could not be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string info =
            "<tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP>" + c.list + server + "</tds:DNSInformation>";
        Start({Camera(kIp, Answer("GetDNS", info))});
        DevicePtr d = LoggedIn(kIp);
        ::testing::internal::CaptureStderr();
        const int result = d->SetDNS(false, "192.0.2.53", "");
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(said.find("did not arrive"), std::string::npos) << said;
        if (*c.said) {
            EXPECT_NE(said.find(c.said), std::string::npos) << said;
        }
        if (c.result == DEVICE_OK) {
            const std::string body = LastBody("SetDNS");
            EXPECT_NE(body.find("<tds:SearchDomain>" + c.list.substr(17, c.list.find('<', 17) - 17) + "<"),
                      std::string::npos);
            size_t sent = 0;
            for (size_t at = body.find("<tds:SearchDomain>"); at != std::string::npos;
                 at = body.find("<tds:SearchDomain>", at + 1))
                ++sent;
            EXPECT_EQ(sent, c.count);
        } else {
            EXPECT_EQ(Operations(), Ops{"GetDNS"});
        }
    }
}

} // namespace
} // namespace device_test
