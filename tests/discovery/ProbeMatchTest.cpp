/*
 * Unit tests for discovery: an XML element finder, the parser that turns a WS-Discovery
 * ProbeMatches datagram into fields and an accepted flag, the probe message builder, and
 * SetLocalIP. Parser tests start from the Answer template, whose defaults parse as an accepted
 * camera, and change one part per case. They then compare the accepted flag with the MAC, name,
 * model and XAddrs fields. Each table row streams its description or input text into its failures,
 * so a broken row names itself.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <regex>
#include <string>

#include "ONVIFDiscover.h"
#include "ProbeMatch.h"
#include "ProbeMessage.h"
#include "XmlElement.h"

namespace {

// Turns the optional result into one comparable string. An absent result reads as "<absent>",
// which no real content in the table equals.
std::string Opt(std::optional<std::string_view> v) { return v ? std::string(*v) : "<absent>"; }

TEST(ExtractXmlElement, Table)
{
    struct Case {
        const char* text;
        const char* name;
        const char* want;
    };
    // The rows show the matching rules. A tag may carry a prefix and attributes, and the closing
    // tag must repeat the same prefix and name. Empty content counts as absent. The name only has
    // to start the tag's name, so ProbeMatch matches the ProbeMatches tag, and the content runs to
    // the first closing ProbeMatch tag.
    const Case cases[] = {
        {"<a:Types>x y</a:Types>", "Types", "x y"},
        {"<Types>x</Types>", "Types", "x"},
        {"<d:Types attr=\"1\">v</d:Types>", "Types", "v"}, // attributes play no part
        {"<Types/>", "Types", "<absent>"},                 // no closing tag
        {"<d:Types></d:Types>", "Types", "<absent>"},      // empty content
        {"<d:Types>v</Types>", "Types", "<absent>"},       // prefix must match
        {"</d:Types><d:Types>v", "Types", "<absent>"},     // closing tag comes first
        {"no tags here Types", "Types", "<absent>"},
        {"<p:Scopes>a</p:Scopes>", "Types", "<absent>"},
        {"<x:ProbeMatches><x:ProbeMatch>m</x:ProbeMatch></x:ProbeMatches>", "ProbeMatch",
         "<x:ProbeMatch>m"},                      // the name may be the start of a longer one
        {"Types>v</Types>", "Types", "<absent>"}, // no "<" before the match
        {"<Types v</Types", "Types", "<absent>"}, // closing ">" missing
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.want, Opt(ExtractXmlElement(c.text, c.name))) << c.text;
}

// A ProbeMatches answer built from parts, so each case changes one thing.
struct Answer {
    // Types, address and scopes sit between fixed tags, so emptying one leaves an empty element,
    // which the finder reports as absent. xaddrs carries its own tags, so it can be dropped whole.
    std::string types = "dn:NetworkVideoTransmitter tds:Device";
    std::string address = "urn:uuid:2419d68a-2dd2-21b2-a205-00121314151a";
    std::string scopes = "onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/MAC/00:12:AB:cd:14:15 "
                         "onvif://www.onvif.org/hardware/Orvandel-IPC2130 onvif://www.onvif.org/name/Front%20Door";
    std::string xaddrs = "<d:XAddrs>http://192.0.2.10/onvif/device_service</d:XAddrs>";
    // A further ProbeMatch, placed after the first one inside ProbeMatches.
    std::string extraMatch;
    std::string Text() const
    {
        return "<?xml version=\"1.0\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\">"
               "<s:Header><a:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</a:Action></s:Header>"
               "<s:Body><d:ProbeMatches><d:ProbeMatch><a:EndpointReference><a:Address>" +
               address + "</a:Address></a:EndpointReference><d:Types>" + types + "</d:Types><d:Scopes>" + scopes +
               "</d:Scopes>" + xaddrs + "</d:ProbeMatch>" + extraMatch + "</d:ProbeMatches></s:Body></s:Envelope>";
    }
};

ProbeMatchFields Parse(const std::string& text)
{
    ProbeMatchFields f;
    ParseProbeMatch(text, &f);
    return f;
}

TEST(ParseProbeMatch, AcceptedAnswerFields)
{
    ProbeMatchFields f = Parse(Answer().Text());
    EXPECT_TRUE(Accepted(f));
    EXPECT_EQ("0012ABcd1415", f.mac); // colons gone, case kept
    EXPECT_EQ("Orvandel-IPC2130", f.model);
    EXPECT_EQ("Front Door", f.name); // percent-decoded
    EXPECT_EQ("http://192.0.2.10/onvif/device_service", f.xaddrs);
}

TEST(ParseProbeMatch, Table)
{
    struct Case {
        const char* what;
        Answer answer;
        bool accepted;
        const char* mac;
        const char* name;
        const char* xaddrs;
    };
    // Copies the default answer and applies one change to it.
    auto with = [](auto change) {
        Answer a;
        change(a);
        return a;
    };
    const std::string hw = "onvif://www.onvif.org/hardware/M1";
    // Reading the rows: the MAC comes from the MAC scope with colons dropped, or else from the
    // uuid endpoint's last twelve digits, so ...-00121314151a gives 00121314151a. A non-uuid
    // address leaves no MAC, even beside a MAC scope. Without a hardware scope or the
    // NetworkVideoTransmitter type the answer is refused, while missing or empty XAddrs still
    // pass.
    const Case cases[] = {
        {"types without Transmitter", with([](Answer& a) { a.types = "tds:Device"; }), false, "", "", ""},
        {"Transmitter anywhere in the types",
         with([](Answer& a) { a.types = "tds:Device dn:NetworkVideoTransmitter"; }), true, "0012ABcd1415", "Front Door",
         "http://192.0.2.10/onvif/device_service"},
        {"uuid endpoint, no MAC scope", with([&](Answer& a) { a.scopes = hw; }), true, "00121314151a", "",
         "http://192.0.2.10/onvif/device_service"},
        {"short endpoint address beats the MAC scope", with([](Answer& a) { a.address = "urn:x:12345"; }), false, "",
         "", ""},
        {"no hardware scope", with([](Answer& a) { a.scopes = "onvif://www.onvif.org/MAC/00:11:22:33:44:55"; }), false,
         "001122334455", "", "http://192.0.2.10/onvif/device_service"},
        {"empty MAC scope replaces the address",
         with([&](Answer& a) { a.scopes = "onvif://www.onvif.org/MAC/ " + hw; }), false, "", "",
         "http://192.0.2.10/onvif/device_service"},
        {"no Scopes", with([](Answer& a) { a.scopes = ""; }), false, "00121314151a", "", ""},
        {"empty XAddrs", with([](Answer& a) { a.xaddrs = "<d:XAddrs></d:XAddrs>"; }), true, "0012ABcd1415",
         "Front Door", ""},
        {"no XAddrs", with([](Answer& a) { a.xaddrs = ""; }), true, "0012ABcd1415", "Front Door", ""},
        {"scopes split by new lines", with([&](Answer& a) { a.scopes = hw + "\n onvif://www.onvif.org/name/N1\n"; }),
         true, "00121314151a", "N1", "http://192.0.2.10/onvif/device_service"},
        {"only the first ProbeMatch", with([](Answer& a) {
             // A second, acceptable-looking match with another id and model must not replace the
             // first match's fields.
             a.extraMatch = "<d:ProbeMatch><a:EndpointReference><a:Address>urn:uuid:ffffffff-ffff-ffff-ffff-"
                            "ffffffffffff</a:Address></a:EndpointReference><d:Types>dn:NetworkVideoTransmitter"
                            "</d:Types><d:Scopes>onvif://www.onvif.org/hardware/Other</d:Scopes></d:ProbeMatch>";
         }),
         true, "0012ABcd1415", "Front Door", "http://192.0.2.10/onvif/device_service"},
    };
    // Fields are compared on refused answers too. A refused answer still carries what it parsed,
    // as the MAC in the no hardware scope row shows.
    for (const Case& c : cases) {
        ProbeMatchFields f = Parse(c.answer.Text());
        EXPECT_EQ(c.accepted, Accepted(f)) << c.what;
        EXPECT_EQ(c.mac, f.mac) << c.what;
        EXPECT_EQ(c.name, f.name) << c.what;
        EXPECT_EQ(c.xaddrs, f.xaddrs) << c.what;
    }
}

// Scope values are URI text: percent-decoded as UTF-8 where that is what
// they hold, else kept as sent.
TEST(ParseProbeMatch, ScopeValuesArePercentDecoded)
{
    // Decoding is all or nothing per value. Any bad escape, any sequence that is not valid UTF-8,
    // or an escaped NUL leaves the whole value as sent.
    struct Case {
        const char* name; // as sent
        const char* shown;
    } cases[] = {
        {"Front%20Door", "Front Door"},
        {"Caf%C3%A9%20%E6%9D%B1", "Caf\xC3\xA9 \xE6\x9D\xB1"}, // UTF-8 escapes, upper case hex
        {"caf%c3%a9", "caf\xC3\xA9"},                          // lower case hex
        {"100%25", "100%"},                                    // an escaped "%"
        {"Plain", "Plain"},
        {"Gate%2", "Gate%2"}, // cut escape
        {"Gate%", "Gate%"},
        {"Gate%zz1", "Gate%zz1"},       // not hex
        {"Gate%20%G0", "Gate%20%G0"},   // one bad escape keeps all raw
        {"Caf%E9", "Caf%E9"},           // Latin-1, not UTF-8
        {"%C0%AF", "%C0%AF"},           // overlong form
        {"%ED%A0%80", "%ED%A0%80"},     // a surrogate
        {"Cut%00Here", "Cut%00Here"},   // a NUL would cut the name
        {"Caf\xC3\xA9", "Caf\xC3\xA9"}, // raw UTF-8 stays
    };
    for (const Case& c : cases) {
        Answer a;
        // The model and MAC scopes are escaped too. Every row therefore also checks that %2D
        // becomes "-" and that the %3A colons are decoded and then dropped, leaving 0012abcd1415.
        a.scopes = std::string("onvif://www.onvif.org/hardware/Orvandel%2DX1 onvif://www.onvif.org/name/") + c.name +
                   " onvif://www.onvif.org/MAC/00%3A12%3Aab%3Acd%3A14%3A15";
        ProbeMatchFields f = Parse(a.Text());
        EXPECT_EQ(c.shown, f.name) << c.name;
        EXPECT_EQ("Orvandel-X1", f.model) << c.name;
        EXPECT_EQ("0012abcd1415", f.mac) << c.name;
    }
}

TEST(ParseProbeMatch, DefaultNamespaceAndAttributes)
{
    // There are no prefixes anywhere, and Types and Scopes carry attributes. With no MAC scope,
    // the MAC comes from the uuid's last twelve digits.
    const std::string text =
        "<?xml version=\"1.0\"?><Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\"><Header>"
        "<Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</Action></Header><Body>"
        "<ProbeMatches xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\"><ProbeMatch>"
        "<EndpointReference><Address>urn:uuid:00000000-0000-4000-8000-0a0b0c0d0e0f</Address></EndpointReference>"
        "<Types xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">dn:NetworkVideoTransmitter</Types>"
        "<Scopes MatchBy=\"x\">onvif://www.onvif.org/hardware/H</Scopes></ProbeMatch></ProbeMatches></Body></Envelope>";
    ProbeMatchFields f = Parse(text);
    EXPECT_TRUE(Accepted(f));
    EXPECT_EQ("0a0b0c0d0e0f", f.mac);
    EXPECT_EQ("H", f.model);
}

TEST(ParseProbeMatch, NotAnAnswer)
{
    // A Hello that carries the right type is still refused, as is a bare ProbeMatches opening tag.
    for (const char* text :
         {"", "garbage", "<ProbeMatches>", "<d:Hello><d:Types>NetworkVideoTransmitter</d:Types></d:Hello>"}) {
        ProbeMatchFields f = Parse(text);
        EXPECT_FALSE(Accepted(f)) << text;
    }
    EXPECT_FALSE(Accepted(Parse(BuildProbeMessage(BuildMessageId())))); // our own probe coming back
}

// Every device found gets the fleet's login: an answer must not point it at
// this host or at a group.
TEST(ParseProbeMatch, XAddrsOnThisHostOrAGroupAreLeftOut)
{
    const std::string good = "http://192.0.2.10/onvif/device_service";
    struct Case {
        std::string announced;
        std::string kept;
    };
    // Loopback, unspecified, broadcast and multicast hosts and localhost are dropped, for IPv4 and
    // IPv6. When some are dropped, the survivors are joined with single spaces, as the IPv6 row
    // shows.
    const Case cases[] = {
        {good, good},
        {"http://127.0.0.1:8099/onvif/device_service", ""},
        {"http://127.0.0.1:8099/x " + good, good},
        {good + "  http://0.0.0.0/x\thttp://255.255.255.255/y", good},
        {"http://239.255.255.250:3702/x http://224.0.0.251/y http://localhost/z", ""},
        {"http://[::1]/x http://[ff02::1]/y " + good + " http://[2001:db8::1]/z", good + " http://[2001:db8::1]/z"},
        // Spacing is kept as it was when nothing is left out.
        {" " + good + "\n http://camera.local/x ", " " + good + "\n http://camera.local/x "},
    };
    for (const Case& c : cases) {
        Answer a;
        a.xaddrs = "<d:XAddrs>" + c.announced + "</d:XAddrs>";
        ProbeMatchFields f = Parse(a.Text());
        // Dropping every address empties XAddrs but does not refuse the answer.
        EXPECT_TRUE(Accepted(f)) << c.announced;
        EXPECT_EQ(c.kept, f.xaddrs) << c.announced;
    }
}

TEST(ProbeMessage, LayoutAndIdentifiers)
{
    std::string a = BuildMessageId(), b = BuildMessageId();
    // The id must be a version 4 UUID: the third group starts with 4 and the fourth starts with 8,
    // 9, a or b.
    const std::regex v4("uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
    EXPECT_TRUE(std::regex_match(a, v4)) << a;
    EXPECT_NE(a, b);
    std::string probe = BuildProbeMessage(a);
    // With an id of the 41 characters the regex allows, the message is 803 bytes and the id starts
    // at offset 231. Editing the template text moves both numbers.
    EXPECT_EQ(803u, probe.size());
    EXPECT_EQ(231u, probe.find(a));
    // The message contains no CR, LF or tab, so it is one unbroken line.
    EXPECT_EQ(std::string::npos, probe.find_first_of("\r\n\t"));
    EXPECT_NE(std::string::npos,
              probe.find("<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>"));
}

TEST(SetLocalIP, ConvertsLikeInetAddr)
{
    // SetLocalIP returns the address as inet_addr would. A host name or an octet above 255 yields
    // 0xFFFFFFFF.
    IDiscover* d = new CONVIFDiscover;
    EXPECT_EQ(inet_addr("192.0.2.1"), d->SetLocalIP("192.0.2.1"));
    EXPECT_EQ(inet_addr("192.0.2.1"), d->SetLocalIP("192.0.2.1")); // same again: same value
    EXPECT_EQ(0xFFFFFFFFu, d->SetLocalIP("camera.local"));
    EXPECT_EQ(0xFFFFFFFFu, d->SetLocalIP("192.0.2.256"));
    d->Release(); // no search was started: no socket, no thread
}

} // namespace
