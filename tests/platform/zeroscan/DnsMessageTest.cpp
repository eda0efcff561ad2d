// The DNS message reader: what it takes apart, and every kind of broken
// message it must refuse.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <functional>

#include "DnsBuilder.h"
#include "DnsMessage.h"

namespace {

// Written as the first name after the 12-byte header, so its name starts at offset 12.
const char* kService = "_orvandel-cam._tcp.local";

bool Parse(const DnsBuilder::Bytes& b, DnsMessage* m) { return ParseDnsMessage(b.data(), b.size(), m); }

TEST(ZeroscanDns, ReadsEveryRecordKindWithCompression)
{
    DnsBuilder b;
    // One question, one answer and four additionals follow. The question class 0x8001 keeps its
    // top bit, and the reader stores it unmasked.
    b.Header(0x1234, 0x8400, 1, 1, 0, 4).Question(kService, 12, 0x8001); // question name at 12
    // PTR target: one label, then a pointer back to the question's name.
    b.Record(kService, 12).U8(4).Raw("Cam1").Pointer(12).EndData();
    b.Srv("Cam1._orvandel-cam._tcp.local", 80, "host.local");
    b.Txt("Cam1._orvandel-cam._tcp.local", {"mac=0012aabbccdd", "", "model=X"});
    b.A("host.local", 192, 0, 2, 10);
    // Type 28 with sixteen 0x01 bytes: a record of a type that is only kept, not decoded.
    b.Record("host.local", 28).Raw(std::string(16, '\1')).EndData(); // AAAA: carried, not read

    DnsMessage m;
    ASSERT_TRUE(Parse(b.bytes, &m));
    EXPECT_EQ(0x1234, m.id);
    EXPECT_TRUE(m.IsResponse());
    ASSERT_EQ(1u, m.questions.size());
    EXPECT_EQ(kService, m.questions[0].name.ToDotted());
    EXPECT_EQ(0x8001, m.questions[0].qclass);
    ASSERT_EQ(1u, m.answers.size());
    EXPECT_EQ("Cam1._orvandel-cam._tcp.local", m.answers[0].target.ToDotted());
    EXPECT_EQ(120u, m.answers[0].ttl);
    // The additionals come back in written order: SRV, TXT, A, then the AAAA record.
    ASSERT_EQ(4u, m.additionals.size());
    EXPECT_EQ(80, m.additionals[0].port);
    EXPECT_EQ("host.local", m.additionals[0].target.ToDotted());
    EXPECT_EQ(0x8001, m.additionals[0].rclass);
    EXPECT_EQ((std::vector<std::string>{"mac=0012aabbccdd", "", "model=X"}), m.additionals[1].strings);
    // The address equals inet_addr's value, so it is kept in network byte order.
    EXPECT_EQ(inet_addr("192.0.2.10"), m.additionals[2].address);
    EXPECT_EQ(28, m.additionals[3].type);
}

TEST(ZeroscanDns, NamesCompareCaseInsensitively)
{
    // Only letter case differs from kService, yet the names are equal.
    DnsName a = DnsName::FromDotted("_Orvandel-CAM._tcp.local");
    EXPECT_TRUE(a.Equals(DnsName::FromDotted(kService)));
    EXPECT_FALSE(a.Equals(DnsName::FromDotted("_orvandel-cam._udp.local")));
    EXPECT_TRUE(DnsName::FromDotted("x._ORVANDEL-cam._tcp.local").IsChildOf(a));
    // IsChildOf means exactly one label deeper. Two labels deeper fails, and so does the name
    // itself.
    EXPECT_FALSE(DnsName::FromDotted("x.y._orvandel-cam._tcp.local").IsChildOf(a));
    EXPECT_FALSE(a.IsChildOf(a));
}

// The message header with one answer, then whatever the case writes.
DnsBuilder OneAnswer()
{
    // Only the header, claiming one answer. Each case appends its answer bytes or edits the header
    // counts.
    DnsBuilder b;
    b.Response(1);
    return b;
}

struct MessageCase {
    const char* what;
    std::function<void(DnsBuilder&)> build;
};

// Takes the array by reference so its size N is known and the range-for can walk it.
template <size_t N>
void ExpectParse(const MessageCase (&cases)[N], bool ok)
{
    for (const MessageCase& c : cases) {
        DnsBuilder b = OneAnswer();
        c.build(b);
        DnsMessage m;
        // The case's text is printed on a mismatch.
        EXPECT_EQ(ok, Parse(b.bytes, &m)) << c.what;
    }
}

TEST(ZeroscanDns, RefusesBrokenMessages)
{
    // 63 bytes is the longest label a length byte can carry.
    const std::string label63(63, 'x');
    const MessageCase cases[] = {
        {"shorter than a header", [](DnsBuilder& b) { b.bytes.resize(11); }},
        {"answer count with no answer", [](DnsBuilder&) {}},
        {"label past the end", [](DnsBuilder& b) { b.U8(10).Raw("abc"); }},
        {"name without its root byte", [](DnsBuilder& b) { b.U8(3).Raw("abc"); }},
        {"label type 0x40", [](DnsBuilder& b) { b.U8(0x41).Raw(std::string(65, 'x')).U8(0); }},
        {"label type 0x80", [](DnsBuilder& b) { b.U8(0x81).U8(0); }},
        {"pointer cut after its first byte", [](DnsBuilder& b) { b.U8(0xC0); }},
        {"pointer to itself", [](DnsBuilder& b) { b.Pointer(12); }},
        {"pointer back into its own name",
         [](DnsBuilder& b) { b.U8(1).Raw("a").Pointer(12).U16(12).U16(1).U32(0).U16(0); }},
        {"pointer forwards", [](DnsBuilder& b) { b.Pointer(14).Name("a").U16(1).U16(1).U32(0).U16(0); }},
        {"pointer into the header", [](DnsBuilder& b) { b.Pointer(2).U16(1).U16(1).U32(0).U16(0); }},
        {"two names pointing at each other",
         [](DnsBuilder& b) {
             // Question 1 at 12 ends in a pointer to question 2 at 20, which
             // points back to 12: one of the two must point forwards.
             b.bytes[5] = 2, b.bytes[7] = 0;
             // The header edit above sets the question count's low byte (byte 5) to 2 and the
             // answer count's low byte (byte 7) to 0. The first question takes 4 name bytes plus 4
             // for type and class, so the second starts at 20.
             b.U8(1).Raw("a").Pointer(20).U16(1).U16(1);
             b.U8(1).Raw("b").Pointer(12).U16(1).U16(1);
         }},
        {"name of 256 bytes",
         [&](DnsBuilder& b) {
             for (int i = 0; i < 3; ++i)
                 b.U8(63).Raw(label63);
             // 3 × 64 + 63 bytes of labels plus the root byte make 256.
             b.U8(62).Raw(std::string(62, 'y')).U8(0); // 256 bytes with the root
             // Type A, class IN, TTL 0 and four data bytes, all valid, so only the name is out of
             // range.
             b.U16(1).U16(1).U32(0).U16(4).U32(0);
         }},
        {"name over 255 bytes through pointers",
         [&](DnsBuilder& b) {
             // Two questions and no answers.
             b.bytes[5] = 2, b.bytes[7] = 0;
             // Three labels of 1 + 63 bytes plus the root byte.
             b.U8(63).Raw(label63).U8(63).Raw(label63).U8(63).Raw(label63).U8(0).U16(1).U16(1); // 193 bytes at 12
             b.U8(63).Raw(label63).Pointer(12).U16(1).U16(1);                                   // 64 + 193 = 257
         }},
        {"record fields cut short", [](DnsBuilder& b) { b.Name("a").U16(1).U16(1).U16(0); }},
        {"data length past the end",
         [](DnsBuilder& b) { b.Name("a").U16(16).U16(1).U32(0).U16(0xFFFF).U8(1).Raw("x"); }},
        {"A record of 5 bytes", [](DnsBuilder& b) { b.Record("a", 1).U32(0).U8(0).EndData(); }},
        {"A record of 3 bytes", [](DnsBuilder& b) { b.Record("a", 1).U16(0).U8(0).EndData(); }},
        {"PTR name running past its data", [](DnsBuilder& b) { b.Name("a").U16(12).U16(1).U32(0).U16(2).Name("abc"); }},
        {"PTR data longer than its name", [](DnsBuilder& b) { b.Record("a", 12).Name("b").U8(0).EndData(); }},
        {"SRV too short for its fields", [](DnsBuilder& b) { b.Record("a", 33).U16(0).U16(0).U16(80).EndData(); }},
        {"TXT string past its data", [](DnsBuilder& b) { b.Name("a").U16(16).U16(1).U32(0).U16(3).U8(5).Raw("ab"); }},
        {"a byte after the last record", [](DnsBuilder& b) { b.A("a", 1, 2, 3, 4).U8(0); }},
        {"question cut short",
         [](DnsBuilder& b) {
             // One question and no answer; the question's class is missing.
             b.bytes[5] = 1, b.bytes[7] = 0;
             b.Name("a").U16(12);
         }},
        {"additional count with no record",
         [](DnsBuilder& b) {
             // Byte 11 is the additional count's low byte. One additional is claimed, but only the
             // answer is written.
             b.bytes[11] = 1;
             b.A("a", 1, 2, 3, 4);
         }},
    };
    // Every case must be refused.
    ExpectParse(cases, false);
}

TEST(ZeroscanDns, AcceptsTheLimits)
{
    const std::string label63(63, 'x');
    const MessageCase cases[] = {
        {"name of exactly 255 bytes",
         [&](DnsBuilder& b) {
             // 3 × 64 + 62 + the root byte is exactly 255.
             b.U8(63).Raw(label63).U8(63).Raw(label63).U8(63).Raw(label63).U8(61).Raw(std::string(61, 'y'));
             b.U8(0).U16(1).U16(1).U32(0).U16(4).U32(0);
         }},
        {"the root name", [](DnsBuilder& b) { b.U8(0).U16(1).U16(1).U32(0).U16(4).U32(0); }},
        {"pointer chain going back twice",
         [](DnsBuilder& b) {
             // The answer count stays 1 from OneAnswer.
             b.bytes[5] = 2;                             // two questions, then the answer
             b.Name("local").U16(1).U16(1);              // at 12
             // "local" takes 7 name bytes and 4 more for type and class, so this question starts
             // at 23.
             b.U8(1).Raw("h").Pointer(12).U16(1).U16(1); // at 23
             // The answer's name, x.h.local, is read through two pointers, each pointing further
             // back.
             b.U8(1).Raw("x").Pointer(23).U16(1).U16(1).U32(0).U16(4).U32(0);
         }},
        {"empty TXT data", [](DnsBuilder& b) { b.Record("a", 16).EndData(); }},
        {"unknown type with any data", [](DnsBuilder& b) { b.Record("a", 99).Raw("\xC0\xFF\x40").EndData(); }},
        {"label bytes that are not text",
         [](DnsBuilder& b) { b.Record(std::string("\xFF\x01.\x7F", 4), 1).U32(0).EndData(); }},
    };
    // Every case must be accepted.
    ExpectParse(cases, true);
}

TEST(ZeroscanDns, LabelOf64BytesIsRefusedAndNotWritten)
{
    DnsName tooLong;
    // 63 bytes is the label limit, so 64 is refused, and so is an empty label before other labels.
    tooLong.labels = {std::string(64, 'x'), "local"};
    std::string out;
    EXPECT_FALSE(AppendDnsName(tooLong, &out));
    DnsName empty;
    empty.labels = {"", "local"};
    EXPECT_FALSE(AppendDnsName(empty, &out));
    DnsName ok = DnsName::FromDotted(kService);
    ASSERT_TRUE(AppendDnsName(ok, &out));
    // 0x0d is 13, the first label's length, and the 25 counted bytes end before the root byte. out
    // holds only this name, so the two refused calls appended nothing.
    EXPECT_EQ(std::string("\x0d_orvandel-cam\x04_tcp\x05local", 25) + std::string(1, '\0'), out);
}

} // namespace
