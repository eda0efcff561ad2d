// A camera with several network interfaces is read and changed on the one it
// is reached at, and on no other.
#include "DeviceSim.h"

namespace device_test {
namespace {

const std::string kIp = "192.0.2.137";

json Nic(const std::string& token, bool enabled, const std::string& address, json more = json::object())
{
    json nic = {{"token", token}, {"enabled", enabled}, {"address", address}};
    for (auto& [k, v] : more.items())
        nic[k] = v;
    return nic;
}

// The text between the first open and close tag of that element, "" without one.
std::string Element(const std::string& body, const std::string& name)
{
    const std::string open = "<" + name + ">";
    const size_t start = body.find(open);
    if (start == std::string::npos)
        return "";
    const size_t end = body.find("</" + name + ">", start);
    return body.substr(start + open.size(), end - start - open.size());
}

TEST_F(DeviceSimTest, TheInterfaceHoldingTheCamerasAddressIsReadAndChanged)
{
    const json wlanOff = Nic("wlan0", false, "192.168.1.64");
    struct Case {
        const char* what;
        json interfaces; // null: the camera's own alone; "own": the one at kIp (eth0)
        json soap;
        std::string token; // the interface read and changed
        bool dhcp;
        const char *ip, *mask; // what the read shows; "-": left as it was
    } cases[] = {
        {"a disabled interface listed first",
         {wlanOff, "own"},
         json::object(),
         "eth0",
         false,
         kIp.c_str(),
         "255.255.255.0"},
        {"an enabled one listed first, the address leased",
         {Nic("wlan0", true, "192.168.1.64"), "own"},
         {{"dhcp", true}},
         "eth0",
         true,
         kIp.c_str(),
         "255.255.255.0"},
        {"a stale copy of the address on a disabled one",
         {Nic("wlan0", false, kIp), "own"},
         json::object(),
         "eth0",
         false,
         kIp.c_str(),
         "255.255.255.0"},
        {"the address link-local, DHCP without a lease",
         {wlanOff, Nic("eth1", true, "198.51.100.7"),
          Nic("eth2", true, kIp, {{"entry", "LinkLocal"}, {"dhcp", true}, {"prefix_length", 16}})},
         json::object(),
         "eth2",
         true,
         "-",
         "-"},
        {"none holds the address: the first enabled",
         {wlanOff, Nic("eth1", true, "198.51.100.7"), Nic("eth2", true, "203.0.113.9")},
         json::object(),
         "eth1",
         false,
         "198.51.100.7",
         "255.255.255.0"},
        {"none enabled: the first",
         {wlanOff, Nic("eth1", false, "198.51.100.7", {{"prefix_length", 16}})},
         json::object(),
         "wlan0",
         false,
         "192.168.1.64",
         "255.255.255.0"},
        {"one interface, as ever", nullptr, json::object(), "eth0", false, kIp.c_str(), "255.255.255.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json soap = c.soap;
        if (!c.interfaces.is_null())
            soap["interfaces"] = c.interfaces;
        Start({Camera(kIp, soap)});
        DevicePtr d = LoggedIn(kIp);

        bool dhcp = !c.dhcp;
        std::string ip = "-", mask = "-", gateway;
        EXPECT_EQ(d->GetNetworkInfo(&dhcp, &ip, &mask, &gateway), DEVICE_OK);
        EXPECT_EQ(dhcp, c.dhcp);
        EXPECT_EQ(ip, c.ip);
        EXPECT_EQ(mask, c.mask);

        // DHCP on (sent unless the interface has it already), then the
        // camera's address typed in with another mask: the camera stays
        // where it is, and every change names the same interface.
        EXPECT_EQ(d->EnableDHCP(true, ""), DEVICE_OK);
        bool reboot = false;
        EXPECT_EQ(d->SetNetwork("", false, kIp, "255.255.255.128", "192.0.2.1", &reboot), DEVICE_OK);
        std::vector<std::string> bodies;
        for (auto& r : Requests(kIp))
            if (r["op"] == "SetNetworkInterfaces")
                bodies.push_back(r["canonical"].get<std::string>());
        EXPECT_EQ(bodies.size(), c.dhcp ? 1u : 2u);
        if (bodies.empty())
            continue;
        for (const std::string& body : bodies) {
            EXPECT_EQ(Element(body, "tds:InterfaceToken"), c.token) << body;
            EXPECT_EQ(Element(Element(body, "tds:NetworkInterface"), "tt:Enabled"), "true") << body;
        }
        EXPECT_EQ(Element(bodies.back(), "tt:Address"), kIp);
        EXPECT_EQ(Element(bodies.back(), "tt:PrefixLength"), "25");

        // What the camera holds: the chosen interface changed, every other
        // as it was.
        const json state = State(kIp);
        if (c.token == "eth0") {
            EXPECT_EQ(state["prefix_length"], 25);
            EXPECT_EQ(state["dhcp"], false);
        }
        for (size_t i = 0; !c.interfaces.is_null() && i < c.interfaces.size(); ++i) {
            const json& before = c.interfaces[i];
            const json& after = state["interfaces"][i];
            if (before == "own" || before["token"] != c.token) {
                EXPECT_EQ(after, before) << i;
                continue;
            }
            EXPECT_EQ(after["enabled"], true);
            EXPECT_EQ(after["address"], kIp);
            EXPECT_EQ(after["prefix_length"], 25);
            EXPECT_EQ(after["dhcp"], false);
        }
    }
}

} // namespace
} // namespace device_test
