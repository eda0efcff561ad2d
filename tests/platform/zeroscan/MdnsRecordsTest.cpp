// From a parsed answer to the cameras it announces.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>

#include "DnsBuilder.h"
#include "MdnsRecords.h"

namespace {

// The instance name is one label, "Front Door", directly under the service.
const std::string kService = kZeroscanServiceType;
const std::string kInstance = "Front Door." + kService;
const DnsName kServiceName = DnsName::FromDotted(kZeroscanServiceType);

std::vector<MdnsCamera> Cameras(const DnsBuilder& b)
{
    DnsMessage m;
    // EXPECT rather than ASSERT: a parse failure is reported, and the cameras of m are still
    // returned.
    EXPECT_TRUE(ParseDnsMessage(b.bytes.data(), b.bytes.size(), &m));
    return CamerasInResponse(m, kServiceName);
}

TEST(ZeroscanRecords, OneFullAnswer)
{
    DnsBuilder b;
    // The PTR is the only answer; the SRV, TXT and both A records are the four additionals.
    b.Response(1, 4).Ptr(kService, kInstance);
    b.Srv(kInstance, 80, "cam-1.local");
    b.Txt(kInstance, {"mac=00:12:AA:bb:cc:dd", "model=Orvandel-IPC2130",
                      "xaddrs=http://192.0.2.10/onvif/device_service", "pubkey=1"});
    b.A("cam-1.local", 192, 0, 2, 10).A("cam-1.local", 169, 254, 3, 4);
    auto cams = Cameras(b);
    ASSERT_EQ(1u, cams.size());
    EXPECT_EQ("Front Door", cams[0].instance);
    // The colons are dropped and the letter case is kept, so "00:12:AA:bb:cc:dd" becomes
    // "0012AAbbccdd".
    EXPECT_EQ("0012AAbbccdd", cams[0].mac);
    EXPECT_EQ("Orvandel-IPC2130", cams[0].model);
    EXPECT_EQ("http://192.0.2.10/onvif/device_service", cams[0].xaddrs);
    EXPECT_TRUE(cams[0].pubkey);
    // Both A records of the SRV target are kept in written order, including the link-local one.
    EXPECT_EQ((std::vector<uint32_t>{inet_addr("192.0.2.10"), inet_addr("169.254.3.4")}), cams[0].addresses);
}

// The records of one camera with a change made by the case.
struct Variant {
    const char* what;
    size_t expected; // cameras found
    std::function<void(DnsBuilder&)> build;
};

TEST(ZeroscanRecords, WhichAnswersAnnounceACamera)
{
    const std::vector<std::string> txt = {"mac=0012aabbccdd", "model=M"};
    const Variant cases[] = {
        {"PTR in the answers, rest in the additionals", 1,
         [&](DnsBuilder& b) {
             // Response(1, 2) puts the PTR in the answers and the SRV and TXT in the additionals.
             b.Response(1, 2).Ptr(kService, kInstance).Srv(kInstance, 80, "h.local").Txt(kInstance, txt);
         }},
        {"everything in the additionals", 1,
         [&](DnsBuilder& b) { b.Response(0, 2).Ptr(kService, kInstance).Txt(kInstance, txt); }},
        {"no SRV: still a camera", 1,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Txt(kInstance, txt); }},
        {"names in other letter case", 1,
         [&](DnsBuilder& b) {
             // The PTR owner and target differ from kService and kInstance only in case, and the
             // TXT still matches the target.
             b.Response(2).Ptr("_ORVANDEL-cam._TCP.Local", "Front Door._orvandel-CAM._tcp.local").Txt(kInstance, txt);
         }},
        {"two cameras in one message", 2,
         [&](DnsBuilder& b) {
             b.Response(4).Ptr(kService, kInstance).Ptr(kService, "Back." + kService);
             // The second instance needs its own TXT with mac and model to count as a camera.
             b.Txt(kInstance, txt).Txt("Back." + kService, {"mac=0012aabbccde", "model=M"});
         }},
        {"a query carrying the same records", 0,
         [&](DnsBuilder& b) { b.Header(0, 0, 0, 2, 0, 0).Ptr(kService, kInstance).Txt(kInstance, txt); }},
        {"a response with an error code", 0,
         [&](DnsBuilder& b) { b.Header(0, 0x8403, 0, 2, 0, 0).Ptr(kService, kInstance).Txt(kInstance, txt); }},
        {"a response with another opcode", 0,
         [&](DnsBuilder& b) {
             // The opcode field starts at bit 11, so 5 << 11 sets opcode 5 on an otherwise valid
             // response header.
             b.Header(0, 0x8400 | (5 << 11), 0, 2, 0, 0).Ptr(kService, kInstance).Txt(kInstance, txt);
         }},
        {"records only in the authority section", 0,
         [&](DnsBuilder& b) { b.Header(0, 0x8400, 0, 0, 2, 0).Ptr(kService, kInstance).Txt(kInstance, txt); }},
        {"another service", 0,
         [&](DnsBuilder& b) {
             // Same layout as a camera, but under a different service name.
             b.Response(2)
                 .Ptr("_http._tcp.local", "Front Door._http._tcp.local")
                 .Txt("Front Door._http._tcp.local", txt);
         }},
        {"PTR to a name outside the service", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, "cam.local").Txt("cam.local", txt); }},
        {"PTR to a name two levels down", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, "a.b." + kService).Txt("a.b." + kService, txt); }},
        {"no TXT", 0, [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Srv(kInstance, 80, "h.local"); }},
        {"TXT of another instance", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Txt("Other." + kService, txt); }},
        {"TXT without mac", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Txt(kInstance, {"model=M"}); }},
        {"TXT without model", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Txt(kInstance, {"mac=0012aabbccdd"}); }},
        {"a goodbye PTR (TTL 0)", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance, 0).Txt(kInstance, txt); }},
        {"a goodbye TXT (TTL 0)", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance).Txt(kInstance, txt, 0); }},
        {"PTR of class CHAOS", 0,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance, 4500, 3).Txt(kInstance, txt); }},
        {"PTR with the cache-flush bit", 1,
         [&](DnsBuilder& b) { b.Response(2).Ptr(kService, kInstance, 4500, 0x8001).Txt(kInstance, txt); }},
    };
    // Each case starts from an empty builder and writes its own header.
    for (const Variant& c : cases) {
        DnsBuilder b;
        c.build(b);
        EXPECT_EQ(c.expected, Cameras(b).size()) << c.what;
    }
}

TEST(ZeroscanRecords, AddressesComeFromTheSrvTargetOnly)
{
    DnsBuilder b;
    // Two answers and three additionals. A mac of "1" is enough for the TXT to be read.
    b.Response(2, 3).Ptr(kService, kInstance).Txt(kInstance, {"mac=1", "model=M"});
    // The A record of other.local is ignored. "H.LOCAL" matches the SRV target h.local despite the
    // case.
    b.Srv(kInstance, 80, "h.local").A("other.local", 192, 0, 2, 99).A("H.LOCAL", 192, 0, 2, 10);
    auto cams = Cameras(b);
    ASSERT_EQ(1u, cams.size());
    EXPECT_EQ(std::vector<uint32_t>{inet_addr("192.0.2.10")}, cams[0].addresses);
}

struct TxtCase {
    std::vector<std::string> strings;
    bool ok;
    std::string mac, model, xaddrs;
    bool pubkey;
};

TEST(ZeroscanRecords, TxtKeys)
{
    // Columns: the TXT strings, ReadCameraTxt's result, then the mac, model, xaddrs and pubkey
    // expected in cam. Keys match in any case, "-" and ":" are dropped from the mac, a value runs
    // from the first "=", and only "pubkey=1" sets pubkey.
    const TxtCase cases[] = {
        {{"mac=0012aabbccdd", "model=M"}, true, "0012aabbccdd", "M", "", false},
        {{"MAC=00-12-aa-bb-cc-dd", "Model=M", "XAddrs=http://a http://b", "PubKey=1"},
         true,
         "0012aabbccdd",
         "M",
         "http://a http://b",
         true},
        {{"mac=1", "mac=2", "model=A", "model=B", "pubkey=1", "pubkey=0"}, true, "1", "A", "", true}, // first wins
        {{"mac=1", "model=M", "pubkey=0"}, true, "1", "M", "", false},
        {{"mac=1", "model=M", "pubkey"}, true, "1", "M", "", false}, // a bare key is not "1"
        {{"mac=1", "model=M", "pubkey=yes"}, true, "1", "M", "", false},
        {{"mac=1", "model=a=b", "=x", "", "junk"}, true, "1", "a=b", "", false},
        {{"mac=", "model=M"}, false, "", "M", "", false},
        {{"mac=::", "model=M"}, false, "", "M", "", false}, // nothing left of it
        {{"mac=1", "model="}, false, "1", "", "", false},
        {{}, false, "", "", "", false},
    };
    // Fields are checked even when the result is false. For example, {"mac=", "model=M"} still
    // leaves model "M".
    for (const TxtCase& c : cases) {
        MdnsCamera cam;
        // The printed strings name the failing case.
        std::string where = ::testing::PrintToString(c.strings);
        EXPECT_EQ(c.ok, ReadCameraTxt(c.strings, &cam)) << where;
        EXPECT_EQ(c.mac, cam.mac) << where;
        EXPECT_EQ(c.model, cam.model) << where;
        EXPECT_EQ(c.xaddrs, cam.xaddrs) << where;
        EXPECT_EQ(c.pubkey, cam.pubkey) << where;
    }
}

// Only the address the answer came from is ever reported, and only when it
// can be a camera's: a record that names this host, a group or some other
// address would send the login with the fleet's password there.
TEST(ZeroscanRecords, AddressToReport)
{
    // An expected value of 0 means no address is reported.
    const uint32_t sender = inet_addr("192.0.2.10"), other = inet_addr("192.0.2.20"), ll = inet_addr("169.254.1.1");
    const uint32_t loopback = inet_addr("127.0.0.1");
    struct {
        const char* what;
        uint32_t from;
        std::vector<uint32_t> listed;
        uint32_t expected;
    } cases[] = {
        {"no A record", sender, {}, sender},
        {"the sender among the A records", sender, {ll, sender}, sender},
        {"A records of someone else", sender, {other, ll}, 0},
        {"A record of loopback", sender, {loopback}, 0},
        {"A record of the unspecified address", sender, {inet_addr("0.0.0.0")}, 0},
        {"A record of the broadcast address", sender, {inet_addr("255.255.255.255")}, 0},
        {"A record of a group", sender, {inet_addr("224.0.0.251")}, 0},
        {"a link-local sender", ll, {ll}, ll},
        {"sent from loopback", loopback, {loopback}, 0},
        {"sent from loopback, no A record", inet_addr("127.3.4.5"), {}, 0},
        {"sent from 0.0.0.0", inet_addr("0.0.0.0"), {}, 0},
        {"sent from 0.1.2.3", inet_addr("0.1.2.3"), {}, 0},
        {"sent from a group", inet_addr("239.255.255.250"), {}, 0},
        {"sent from the reserved block", inet_addr("240.0.0.1"), {}, 0},
        {"sent from the broadcast address", inet_addr("255.255.255.255"), {}, 0},
    };
    for (const auto& c : cases) {
        MdnsCamera cam;
        cam.addresses = c.listed;
        // The sender is reported when no A record is listed or when it is among them, and only if
        // it is an address a camera can have.
        EXPECT_EQ(c.expected, ChooseCameraAddress(cam, c.from)) << c.what;
    }
}

TEST(ZeroscanRecords, QueryIsOnePtrQuestionForTheService)
{
    // Checked once without and once with the top bit of the question's class.
    for (bool qu : {false, true}) {
        std::string q = BuildMdnsQuery(kServiceName, qu);
        // A 12-byte header with id and flags 0 and a question count of 1, then the service name
        // with its root byte, type 12 (PTR), and class 1 with 0x80 as its high byte only when qu
        // is true: 42 bytes.
        std::string expected = std::string(5, '\0') + "\x01" + std::string(6, '\0') +
                               std::string("\x0d_orvandel-cam\x04_tcp\x05local", 25) + std::string(2, '\0') + "\x0c" +
                               (qu ? "\x80" : std::string(1, '\0')) + "\x01";
        EXPECT_EQ(expected, q) << qu;
        DnsMessage m;
        ASSERT_TRUE(ParseDnsMessage(reinterpret_cast<const uint8_t*>(q.data()), q.size(), &m));
        // The flags are 0, so the message parses as a query.
        EXPECT_FALSE(m.IsResponse());
        ASSERT_EQ(1u, m.questions.size());
        EXPECT_TRUE(m.questions[0].name.Equals(kServiceName));
    }
}

} // namespace
