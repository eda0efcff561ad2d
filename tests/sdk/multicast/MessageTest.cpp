// The texts the address assignment sends and the parsers of what comes back.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "AssignMessage.h"
#include "MulticastAssign.h"
#include "camvane_settings.h"

namespace {

using namespace orv::multicast;

// The device MAC is lower-case and the local MAC upper-case; the golden texts show each copied
// into the prefix as given, with no change of case.
const char kDev[] = "0012aabbcc01";
const char kLocal[] = "5254000A0B0C";

// This is a static assignment. The golden text shows ip written twice, once as <address> and once
// as <ipAddress>, and devMac written as both <hardwareAddress> and <macAddress>.
AssignValues StaticValues()
{
    AssignValues v;
    v.devMac = kDev;
    v.ip = "192.0.2.50";
    v.userName = "admin";
    v.password = "secret";
    v.dhcp = false;
    v.mask = "255.255.255.0";
    v.gateway = "192.0.2.1";
    return v;
}

TEST(MulticastMessage, GoldenStaticAddressDatagram)
{
    // The datagram is MessagePrefix, which is "SET_", the device MAC, the local MAC and a closing
    // underscore, followed directly by the XML with no separator or whitespace.
    EXPECT_EQ("SET_0012aabbcc01_5254000A0B0C_"
              "<assignAddressParameters><hardwareAddress>0012aabbcc01</hardwareAddress>"
              "<address>192.0.2.50</address><userName>admin</userName><password>secret</password>"
              "<networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>false</dhcpEnabled>"
              "<ipAddress>192.0.2.50</ipAddress><subnetMask>255.255.255.0</subnetMask>"
              "<gateway>192.0.2.1</gateway><macAddress>0012aabbcc01</macAddress></networkParameters>"
              "</assignAddressParameters>",
              MessagePrefix(kDev, kLocal) + AssignXml(StaticValues()));
}

TEST(MulticastMessage, GoldenDhcpDatagram)
{
    AssignValues v;
    v.devMac = kDev;
    v.userName = "admin";
    v.password = "secret";
    v.dhcp = true;
    // ip, mask and gateway are left unset here, and they still appear as empty elements. The
    // element list is therefore the same whether dhcp is true or false.
    EXPECT_EQ("SET_0012aabbcc01_5254000A0B0C_"
              "<assignAddressParameters><hardwareAddress>0012aabbcc01</hardwareAddress>"
              "<address></address><userName>admin</userName><password>secret</password>"
              "<networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>true</dhcpEnabled>"
              "<ipAddress></ipAddress><subnetMask></subnetMask>"
              "<gateway></gateway><macAddress>0012aabbcc01</macAddress></networkParameters>"
              "</assignAddressParameters>",
              MessagePrefix(kDev, kLocal) + AssignXml(v));
}

TEST(MulticastMessage, KeyRequestHasNoTrailingSeparator)
{
    // The key request joins the word and both MACs with underscores, but unlike MessagePrefix it
    // has no closing underscore.
    EXPECT_EQ("GetPubKey_0012aabbcc01_5254000A0B0C", KeyRequestText(kDev, kLocal));
}

TEST(MulticastMessage, ValuesAreEscapedAsXmlText)
{
    AssignValues v = StaticValues();
    // A dashed MAC is neither escaped nor normalised. It goes into the prefix and both MAC
    // elements unchanged.
    v.devMac = "00-12-AA-BB-CC-01"; // as a camera's scope may give it: sent as it is
    v.userName = "<admin>";
    // Only &, < and > are escaped. An already-escaped "&amp;" is escaped again, becoming
    // "&amp;amp;", so the camera receives the literal text.
    v.password = "a&b<c>d&amp;";
    v.gateway = "192.0.2.1&";
    EXPECT_EQ("SET_00-12-AA-BB-CC-01_5254000A0B0C_"
              "<assignAddressParameters><hardwareAddress>00-12-AA-BB-CC-01</hardwareAddress>"
              "<address>192.0.2.50</address><userName>&lt;admin&gt;</userName>"
              "<password>a&amp;b&lt;c&gt;d&amp;amp;</password>"
              "<networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>false</dhcpEnabled>"
              "<ipAddress>192.0.2.50</ipAddress><subnetMask>255.255.255.0</subnetMask>"
              "<gateway>192.0.2.1&amp;</gateway><macAddress>00-12-AA-BB-CC-01</macAddress></networkParameters>"
              "</assignAddressParameters>",
              MessagePrefix(v.devMac, kLocal) + AssignXml(v));
    EXPECT_EQ("&lt;/password&gt;&amp;", XmlEscaped("</password>&"));
    // Quotes and apostrophes pass through unchanged, since every value is element text and never
    // an attribute.
    EXPECT_EQ("p@ss w0rd!\"'", XmlEscaped("p@ss w0rd!\"'"));
}

TEST(MulticastMessage, OnlyValuesThatBreakTheFramingAreRefused)
{
    struct Case {
        const char* what;
        // A pointer to a member of AssignValues lets one table set any string field of the values.
        std::string AssignValues::*field;
        std::string value;
        bool kept;
    };
    const Case cases[] = {
        {"upper-case MAC", &AssignValues::devMac, "0012AABBCC01", true},
        {"MAC with dashes", &AssignValues::devMac, "00-12-aa-bb-cc-01", true},
        {"MAC with colons", &AssignValues::devMac, "00:12:aa:bb:cc:01", true},
        {"MAC of 11 digits", &AssignValues::devMac, "0012aabbcc0", true},
        {"MAC with an underscore", &AssignValues::devMac, "0012aabb_c01", false},
        {"MAC with a new line", &AssignValues::devMac, "0012aabbcc01\n", false},
        {"MAC with a control character", &AssignValues::devMac,
         "0012aa\x01"
         "bbcc01",
         false},
        {"MAC with DEL", &AssignValues::devMac, "0012aabbcc01\x7f", false},
        {"empty MAC", &AssignValues::devMac, "", false},
        {"empty address (DHCP)", &AssignValues::ip, "", true},
        {"address with markup", &AssignValues::ip, "192.0.2.5</ipAddress>", true},
        {"password with <, > and &", &AssignValues::password, "a<b>c&d", true},
        {"password with an underscore", &AssignValues::password, "a_b", true},
        {"password with a NUL byte", &AssignValues::password, std::string("ab\0cd", 5), false},
        {"user name with a NUL byte", &AssignValues::userName, std::string("\0", 1), false},
        {"mask with &", &AssignValues::mask, "255.255.255.0&", true},
        {"gateway with >", &AssignValues::gateway, ">", true},
    };
    for (const Case& c : cases) {
        AssignValues v = StaticValues();
        // Each case starts from a fresh copy of StaticValues, so exactly one field differs from a
        // set that passes.
        v.*c.field = c.value;
        EXPECT_EQ(c.kept, ValuesKeepFraming(v, kLocal)) << c.what;
    }
    // The local MAC follows the same rules as the device MAC: empty or with an underscore it is
    // refused, and a short one is kept.
    EXPECT_FALSE(ValuesKeepFraming(StaticValues(), "")) << "no local MAC";
    EXPECT_FALSE(ValuesKeepFraming(StaticValues(), "5254_00A0B0C")) << "local MAC with an underscore";
    EXPECT_TRUE(ValuesKeepFraming(StaticValues(), "5254000A0B0")) << "short local MAC";
}

// A received datagram in a buffer of exactly its size, so that any read past
// its end shows under the address sanitizer.
struct Datagram {
    std::unique_ptr<char[]> bytes;
    size_t len;
    // A zero-size string still allocates one byte, while len stays 0, so the parser is given a
    // valid pointer with nothing to read.
    explicit Datagram(const std::string& s) : bytes(new char[s.size() ? s.size() : 1]), len(s.size())
    {
        std::memcpy(bytes.get(), s.data(), s.size());
    }
};

TEST(MulticastMessage, KeyComesOnlyFromThisCamerasAnswerToThisHost)
{
    const std::string prefix = "GetPubKeyResponse_0012aabbcc01_5254000A0B0C_";
    struct Case {
        const char* what;
        std::string datagram;
        bool taken;
        std::string key;
    };
    const Case cases[] = {
        {"exact prefix", prefix + "-----BEGIN PUBLIC KEY-----", true, "-----BEGIN PUBLIC KEY-----"},
        {"key with NUL bytes kept whole", prefix + std::string("ab\0cd", 5), true, std::string("ab\0cd", 5)},
        {"empty key", prefix, true, ""},
        {"prefix not at the start", "x" + prefix + "KEY", false, ""},
        {"another host", "GetPubKeyResponse_0012aabbcc01_5254000A0B0D_KEY", false, ""},
        {"another camera", "GetPubKeyResponse_0012aabbcc02_5254000A0B0C_KEY", false, ""},
        // A camera may write either MAC in either case.
        {"camera MAC in another case", "GetPubKeyResponse_0012AABBCC01_5254000A0B0C_KEY", true, "KEY"},
        {"local MAC in another case", "GetPubKeyResponse_0012aabbcc01_5254000a0b0c_KEY", true, "KEY"},
        {"the word in another case", "getpubkeyresponse_0012aabbcc01_5254000A0B0C_KEY", false, ""},
        {"cut inside the prefix", prefix.substr(0, prefix.size() - 1), false, ""},
        {"only the word", "GetPubKeyResponse", false, ""},
        {"our own request", "GetPubKey_0012aabbcc01_5254000A0B0C", false, ""},
        {"empty datagram", "", false, ""},
    };
    for (const Case& c : cases) {
        Datagram d(c.datagram);
        // The sentinel shows that the key output is written only when the reply is taken. A
        // refused reply leaves the caller's string as it was.
        std::string key = "untouched";
        bool taken = KeyTextOfReply(d.bytes.get(), d.len, kDev, kLocal, &key);
        EXPECT_EQ(c.taken, taken) << c.what;
        EXPECT_EQ(c.taken ? c.key : "untouched", key) << c.what;
    }
}

TEST(MulticastMessage, ReplyConfirmsOnlyWithSuccessAndTheMacWithinItsLength)
{
    struct Case {
        const char* what;
        std::string datagram;
        size_t len; // bytes that count (npos: all)
        bool confirms;
    };
    const size_t all = std::string::npos;
    const Case cases[] = {
        {"SUCCESS and MAC", "SUCCESS_0012aabbcc01", all, true},
        {"MAC first", "0012aabbcc01 SUCCESS", all, true},
        {"after a NUL byte", std::string("\0SUCCESS_0012aabbcc01", 21), all, true},
        {"no MAC", "SUCCESS", all, false},
        {"another MAC", "SUCCESS_0012aabbcc02", all, false},
        {"MAC in another case", "SUCCESS_0012AABBCC01", all, true},
        {"the word in another case", "success_0012aabbcc01", all, false},
        {"no SUCCESS", "FAILED_0012aabbcc01", all, false},
        {"MAC cut by the length", "SUCCESS_0012aabbcc01", 19, false},
        {"SUCCESS cut by the length", "0012aabbcc01SUCCESS", 18, false},
    };
    for (const Case& c : cases) {
        Datagram d(c.datagram);
        // For npos the whole datagram counts; otherwise only the first c.len bytes of the same
        // buffer are passed.
        size_t len = c.len == all ? d.len : c.len;
        EXPECT_EQ(c.confirms, ReplyConfirms(d.bytes.get(), len, kDev)) << c.what;
    }
}

TEST(MulticastMessage, EmptyCredentialsTakeTheDefaultsAndKeepThem)
{
    DeviceFields empty;
    TakeDefaultCredentials(empty);
    EXPECT_EQ("admin", empty.userName);
    // The comparison is done with == inside EXPECT_TRUE so that a failure does not print the
    // default password.
    EXPECT_TRUE(empty.password == CAMVANE_DEFAULT_DEVICE_PASSWORD); // not printed

    DeviceFields own;
    own.userName = "operator";
    own.password = "x";
    TakeDefaultCredentials(own);
    EXPECT_EQ("operator", own.userName);
    EXPECT_EQ("x", own.password);
}

TEST(MulticastMessage, LocalMacIsTheSecondAdapterWhenThereAreTwoOrMore)
{
    EXPECT_EQ("", ChooseLocalMac({}));
    EXPECT_EQ("A", ChooseLocalMac({"A"}));
    EXPECT_EQ("B", ChooseLocalMac({"A", "B"}));
    EXPECT_EQ("B", ChooseLocalMac({"A", "B", "C"}));
}

} // namespace
