// Service address texts and the device's cached state, without any request.
#include "ONVIFDevice.h"
#include "OnvifDeviceFactory.h"
#include "ServiceUrl.h"

#include <gtest/gtest.h>

namespace {

using orv::device::HostOfUrl;
using orv::device::MaskOfPrefixLength;
using orv::device::OnDeviceHost;
using orv::device::PickServiceUrl;
using orv::device::PortOfServiceUrl;

// Whatever host an answer names, the request goes to the camera: scheme, port
// and path stay.
TEST(ServiceUrl, AddressesAreMovedOntoTheDevicesHost)
{
    // Each case pairs an address as a camera might answer with the text OnDeviceHost should build
    // for host 192.0.2.10. The port cases show the rule: "080a", "0" and "65536" are dropped,
    // "065535" is dropped although its value is in range, and "08080" becomes 8080.
    struct Case {
        const char* url;
        const char* expected;
    } cases[] = {
        {"http://192.0.2.10/onvif/device_service", "http://192.0.2.10/onvif/device_service"},
        {"http://127.0.0.1:8099/onvif/device_service", "http://192.0.2.10:8099/onvif/device_service"},
        {"HTTPS://203.0.113.5:8443/onvif/media?x=1#y", "https://192.0.2.10:8443/onvif/media?x=1#y"},
        {"http://[::1]:8080/onvif/media", "http://192.0.2.10:8080/onvif/media"},
        {"http://[::1]/onvif/media", "http://192.0.2.10/onvif/media"},
        // User info does not hide the host, and is not sent on.
        {"http://192.0.2.10@127.0.0.1/onvif/media", "http://192.0.2.10/onvif/media"},
        {"http://user:pw@127.0.0.1:81/onvif/media", "http://192.0.2.10:81/onvif/media"},
        // Something gSOAP would not send over HTTP goes over HTTP.
        {"soap.udp://127.0.0.1:3702/x", "http://192.0.2.10:3702/x"},
        // No scheme: the text still starts with the host.
        {"127.0.0.1:8099/onvif/device_service", "http://192.0.2.10:8099/onvif/device_service"},
        // A port that is no port is left out; a query or fragment gets a path.
        {"http://127.0.0.1:80a/x", "http://192.0.2.10/x"},
        {"http://127.0.0.1:0/x", "http://192.0.2.10/x"},
        {"http://127.0.0.1:65536/x", "http://192.0.2.10/x"},
        {"http://127.0.0.1:065535/x", "http://192.0.2.10/x"},
        {"http://127.0.0.1:08080/x", "http://192.0.2.10:8080/x"},
        {"http://127.0.0.1?@evil/", "http://192.0.2.10/?@evil/"},
        {"http://127.0.0.1#@evil/", "http://192.0.2.10/#@evil/"},
        {"http://127.0.0.1", "http://192.0.2.10"},
        {"http://", "http://192.0.2.10"},
        {"", ""},
    };
    // Each non-empty result is fed back to HostOfUrl, so every built text must parse back to
    // exactly the device's host.
    for (const Case& c : cases) {
        EXPECT_EQ(OnDeviceHost(c.url, "192.0.2.10"), c.expected) << c.url;
        // Skips the last case, whose expected result is empty and has no host to parse.
        if (*c.expected) {
            EXPECT_EQ(HostOfUrl(c.expected), "192.0.2.10") << c.url;
        }
    }
    // An empty device host gives an empty result, even for a well-formed address.
    EXPECT_EQ(OnDeviceHost("http://192.0.2.10/x", ""), "");
}

TEST(ServiceUrl, PicksOneAddressPreferringTheDevicesOwnHost)
{
    // xaddrs is a whitespace-separated list. The first address whose host equals ip exactly wins;
    // otherwise the first address is moved onto ip. A blank list gives "".
    struct Case {
        const char* xaddrs;
        const char* ip;
        const char* expected;
    } cases[] = {
        {"http://192.0.2.10/onvif/device_service", "192.0.2.10", "http://192.0.2.10/onvif/device_service"},
        {"http://[2001:db8::1]/onvif/device_service http://192.0.2.10:8080/onvif/device_service", "192.0.2.10",
         "http://192.0.2.10:8080/onvif/device_service"},
        {"http://169.254.1.1/a http://192.0.2.10/b", "192.0.2.10", "http://192.0.2.10/b"},
        // None on the device's host: the first, moved onto it.
        {"http://169.254.1.1/a http://192.0.2.11/b", "192.0.2.10", "http://192.0.2.10/a"},
        {"http://127.0.0.1:8099/a", "192.0.2.10", "http://192.0.2.10:8099/a"},
        // A host that merely starts with the address is another host.
        {"http://192.0.2.100/a http://192.0.2.10/b", "192.0.2.10", "http://192.0.2.10/b"},
        {"  \thttp://192.0.2.10/a\n", "192.0.2.10", "http://192.0.2.10/a"},
        {"", "192.0.2.10", ""},
        {"   ", "192.0.2.10", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickServiceUrl(c.xaddrs, c.ip), c.expected) << c.xaddrs;
}

TEST(ServiceUrl, HostOfUrl)
{
    // HostOfUrl drops the port and any user info, and keeps the brackets of an IPv6 host.
    EXPECT_EQ(HostOfUrl("http://192.0.2.10:80/x"), "192.0.2.10");
    EXPECT_EQ(HostOfUrl("http://user:pw@192.0.2.10/x"), "192.0.2.10");
    EXPECT_EQ(HostOfUrl("http://[2001:db8::1]:80/x"), "[2001:db8::1]");
    // Without "://" there is no host, although OnDeviceHost still reads such a text as starting
    // with the host.
    EXPECT_EQ(HostOfUrl("192.0.2.10/x"), "");
}

TEST(ServiceUrl, MaskOfEveryPrefixLength)
{
    // The mask has the top prefix bits set. For example, 20 leaves four bits in the third octet:
    // 128+64+32+16 = 240. Lengths outside 1 to 32 give "".
    struct Case {
        int prefix;
        const char* mask;
    } cases[] = {
        {1, "128.0.0.0"},
        {8, "255.0.0.0"},
        {16, "255.255.0.0"},
        {20, "255.255.240.0"},
        {23, "255.255.254.0"},
        {24, "255.255.255.0"},
        {25, "255.255.255.128"},
        {31, "255.255.255.254"},
        {32, "255.255.255.255"},
        {0, ""},
        {33, ""},
        {-1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskOfPrefixLength(c.prefix), c.mask) << c.prefix;
}

TEST(ServiceUrl, PortDigitsBetweenColonAndSlash)
{
    struct Case {
        const char* url;
        const char* port;
    } cases[] = {
        {"http://192.0.2.10:8080/onvif/device_service", "8080"},
        {"http://192.0.2.10:80/onvif/device_service", "80"},
        {"http://192.0.2.10/onvif/device_service", ""},
        {"http://192.0.2.10:8a/onvif/device_service", ""}, // a letter
        {"http://192.0.2.10:8080", ""},                    // no path
        {"http://a:8080/onvif/device_service", ""},        // the colon stands before index 9
        {"http://192.0.2.10:/onvif", ""},                  // empty text counts as digits
        {"", ""},
        {"http:", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortOfServiceUrl(c.url), c.port) << c.url;
}

// Builds a discovery record with fixed fields that the state tests read back; only xaddrs varies.
DiscoverDeviceInfo Record(const std::string& xaddrs)
{
    DiscoverDeviceInfo r;
    r.ip = "192.0.2.10";
    r.mac = "001200c0000a";
    r.model = "IPC-T1";
    r.name = "ignored";
    r.xaddrs = xaddrs;
    r.supportsPubKey = true;
    r.ownModel = true;
    return r;
}

TEST(DeviceState, ConstructionCopiesTheRecordAndStartsEmpty)
{
    // The list names a link-local address first, so GetPort shows whether the device picked the
    // address on its own host.
    IDevice* d = CreateOnvifDevice(Record("http://169.254.3.3/x http://192.0.2.10:8080/onvif/device_service"));
    EXPECT_EQ(d->GetIP(), "192.0.2.10");
    EXPECT_EQ(d->GetMAC(), "001200c0000a");
    EXPECT_EQ(d->GetModel(), "IPC-T1");
    EXPECT_TRUE(d->IsOwnModel());
    EXPECT_FALSE(d->IsLoggedIn());
    EXPECT_FALSE(d->IsChanged());
    EXPECT_EQ(d->GetConnectState(), CONNECT_STATE_NONE);
    EXPECT_EQ(d->GetNetworkSettings()->ip, "192.0.2.10");
    EXPECT_TRUE(d->GetNetworkSettings()->mask.empty());
    EXPECT_TRUE(d->GetBasicInfo()->hostname.empty());
    EXPECT_TRUE(d->GetFirmwareVersion().empty());
    // The device's own address of the two, not the whole text.
    EXPECT_EQ(d->GetPort(), "8080");
    // Setting a new service address changes what GetPort reads.
    d->SetDeviceServiceUrl("http://192.0.2.10:80/onvif/device_service");
    EXPECT_EQ(d->GetPort(), "80");
    DestroyOnvifDevice(d);

    // With no address at all, the port is empty rather than a default.
    d = CreateOnvifDevice(Record(""));
    EXPECT_EQ(d->GetPort(), "");
    DestroyOnvifDevice(d);
}

TEST(DeviceState, SettersAndFlagsAgree)
{
    IDevice* d = CreateOnvifDevice(Record("http://192.0.2.10/onvif/device_service"));
    // The sequence true, false, true turns the mode both on and off. IsDiffSegment follows the
    // multicast mode each time.
    for (bool on : {true, false, true}) {
        d->SetMulticastMode(on);
        EXPECT_EQ(d->GetMulticastMode(), on);
        EXPECT_EQ(d->IsDiffSegment(), on);
    }
    d->SetChanged(true);
    EXPECT_TRUE(d->IsChanged());
    d->SetConnectState(CONNECT_STATE_DIFF_SEGMENT);
    // Compares with the number 3, so the value of CONNECT_STATE_DIFF_SEGMENT is pinned as well as
    // the round trip.
    EXPECT_EQ(d->GetConnectState(), 3);
    d->SetUserName("admin");
    d->SetPassword("secret");
    // The getters fill out-parameters, so the strings start empty and any leftover text would
    // show.
    std::string user, password;
    d->GetUserName(user);
    d->GetPassword(password);
    EXPECT_EQ(user, "admin");
    EXPECT_EQ(password, "secret");
    DestroyOnvifDevice(d);
}

} // namespace
