#pragma once

// The plain records the SOAP clients hand in and out. Above the clients no
// code sees a generated structure: the clients alone translate.

#include <optional>
#include <string>
#include <vector>

// Service addresses of one camera, from its capabilities (and the extension
// service URL the device object builds from the camera's address).
struct ServiceAddresses {
    std::string deviceXAddr;
    std::string eventsXAddr;
    std::string mediaXAddr;
    std::string ptzXAddr;
    std::string analyticsXAddr;
    std::string imagingXAddr;
    std::string extensionUrl;
};

// What GetDeviceInformation tells about a camera.
struct DeviceIdentity {
    std::string model;
    std::string firmwareVersion;
    std::string manufacturer;
    std::string serialNumber;
    std::string hardwareId;
};

// An IPv4 address and its prefix length as an interface reports them. An
// answer may leave the address out, which differs from an empty one.
struct PrefixedIPv4 {
    std::optional<std::string> address;
    int prefixLength = 0;
};

// The IPv4 configuration of a network interface.
struct IPv4Settings {
    bool dhcp = false;
    std::optional<PrefixedIPv4> fromDhcp; // the leased address, when reported
    std::optional<PrefixedIPv4> linkLocal;
    std::vector<PrefixedIPv4> manual;
};

// One network interface of a GetNetworkInterfaces answer, as far as the SDK
// reads it. An empty entry in the answer's list gives a record with nothing.
struct NetworkInterfaceRecord {
    std::optional<std::string> token;
    bool tokenAsSent = false; // the token is the camera's own (TextAsSent)
    bool enabled = false;
    std::optional<int> mtu;
    std::optional<IPv4Settings> ipv4; // only when the interface has an IPv4 configuration
};

// The DNS servers a camera reports. An entry without an IPv4 address gives "".
struct DnsInformation {
    bool fromDhcp = false;
    std::vector<std::string> fromDhcpServers;
    std::vector<std::string> manualServers;
    std::vector<std::string> searchDomains;
    bool searchDomainsAsSent = false; // each is the camera's own (TokenAsSent)
};

// A date and a time of day in UTC.
struct UtcDateTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// What SetSystemDateAndTime sends.
struct DateTimeSettings {
    bool ntp = false; // the camera takes its time by NTP, else it is set by hand
    bool daylightSavings = false;
    std::string timeZone; // a POSIX time-zone rule, sent also when empty
    std::optional<UtcDateTime> utc;
};

// A media profile, as far as the SDK reads it.
struct MediaProfile {
    std::string token;        // "" when the answer gave none
    bool tokenAsSent = false; // the token is the camera's own (TextAsSent)
    // "JPEG", "MPEG4" or "H264"; "" for a profile without a video encoder.
    std::string videoEncoding;
};

// The analogue video standard in the extension service's own codes (not the
// device interface's VideoFormat numbers).
enum class AnalogVideoMode : int { Ntsc = 0, Pal = 1 };
