/*
 * Parses and writes DNS wire messages. ParseDnsMessage reads the 12-byte header, then the
 * questions and the three record sections in order through one running offset, and accepts the
 * message only when that offset lands exactly on the end. Names go through ReadDnsName, which
 * follows compression pointers only backwards, and record bodies go through ReadRecordData, which
 * decodes just A, PTR, SRV and TXT. DnsName keeps labels as raw bytes and compares them
 * case-insensitively in ASCII only, and AppendDnsName writes one back out uncompressed.
 */
#include "DnsMessage.h"

#include <cstring>

namespace {

// Folds only A to Z, so any other byte, UTF-8 included, must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool LabelEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Big-endian: the bytes 0x01 0x02 read as 258; callers check beforehand that both bytes exist.
uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

uint32_t Read32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The data of one record, which must fill [start, start + length) exactly.
// Names inside may point back anywhere before them, but not past the end.
bool ReadRecordData(const uint8_t* data, size_t start, size_t length, DnsRecord* r)
{
    const size_t end = start + length;
    size_t at = start;
    switch (r->type) {
    case DNS_TYPE_A:
        if (length != 4)
            return false;
        std::memcpy(&r->address, data + start, 4); // wire order is network order
        return true;
    // Passing end as the limit keeps the name inside the record, while pointers can still reach
    // earlier bytes of the message.
    case DNS_TYPE_PTR: return ReadDnsName(data, end, &at, &r->target) && at == end;
    case DNS_TYPE_SRV:
        // Six fixed bytes, plus at least the one root byte of the target name.
        if (length < 7)
            return false;
        r->priority = Read16(data + at);
        r->weight = Read16(data + at + 2);
        r->port = Read16(data + at + 4);
        at += 6;
        return ReadDnsName(data, end, &at, &r->target) && at == end;
    case DNS_TYPE_TXT:
        while (at < end) {
            // Each TXT string is a length byte followed by that many bytes; a zero length yields
            // an empty string, and empty record data yields no strings.
            size_t n = data[at++];
            if (n > end - at)
                return false;
            r->strings.emplace_back(reinterpret_cast<const char*>(data + at), n);
            at += n;
        }
        return true;
    default: return true; // other types are carried but not read
    }
}

bool ReadRecord(const uint8_t* data, size_t size, size_t* offset, DnsRecord* r)
{
    if (!ReadDnsName(data, size, offset, &r->name))
        return false;
    size_t at = *offset;
    if (size - at < 10)
        return false;
    r->type = Read16(data + at);
    r->rclass = Read16(data + at + 2);
    r->ttl = Read32(data + at + 4);
    size_t length = Read16(data + at + 8);
    at += 10;
    if (length > size - at)
        return false;
    if (!ReadRecordData(data, at, length, r))
        return false;
    *offset = at + length;
    return true;
}

bool ReadRecords(const uint8_t* data, size_t size, size_t* offset, size_t count, std::vector<DnsRecord>* out)
{
    for (size_t i = 0; i < count; ++i) {
        DnsRecord r;
        if (!ReadRecord(data, size, offset, &r))
            return false;
        out->push_back(std::move(r));
    }
    return true;
}

} // namespace

// Empty pieces are dropped, so "a..b." gives the labels a and b, and an empty input gives the root
// with no labels.
DnsName DnsName::FromDotted(std::string_view dotted)
{
    DnsName name;
    size_t start = 0;
    while (start < dotted.size()) {
        size_t dot = dotted.find('.', start);
        if (dot == std::string_view::npos)
            dot = dotted.size();
        if (dot > start)
            name.labels.emplace_back(dotted.substr(start, dot - start));
        start = dot + 1;
    }
    return name;
}

std::string DnsName::ToDotted() const
{
    std::string out;
    for (const std::string& l : labels) {
        if (!out.empty())
            out += '.';
        out += l;
    }
    return out;
}

bool DnsName::Equals(const DnsName& other) const
{
    if (labels.size() != other.labels.size())
        return false;
    for (size_t i = 0; i < labels.size(); ++i)
        if (!LabelEquals(labels[i], other.labels[i]))
            return false;
    return true;
}

bool DnsName::IsChildOf(const DnsName& parent) const
{
    // The name needs exactly one label more, and the remaining labels must match the parent's in
    // order: "x._s._tcp.local" is a child of "_s._tcp.local", but "y.x._s._tcp.local" is not.
    if (labels.size() != parent.labels.size() + 1)
        return false;
    for (size_t i = 0; i < parent.labels.size(); ++i)
        if (!LabelEquals(labels[i + 1], parent.labels[i]))
            return false;
    return true;
}

bool ReadDnsName(const uint8_t* data, size_t size, size_t* offset, DnsName* out)
{
    out->labels.clear();
    size_t at = *offset;
    size_t resume = 0; // where the in-line part ends, once a pointer was taken
    bool jumped = false;
    size_t floor = at;     // every pointer must land strictly before this: no loops
    size_t wireLength = 1; // the root byte
    for (;;) {
        if (at >= size)
            return false;
        uint8_t b = data[at];
        // A pointer's low 14 bits give an offset, so 0xC0 0x0C points to 12, the first byte after
        // the header. Each jump lowers floor, so a chain of pointers strictly descends and must
        // end.
        if ((b & 0xC0) == 0xC0) {
            if (size - at < 2)
                return false;
            size_t target = (size_t(b & 0x3F) << 8) | data[at + 1];
            if (target >= floor || target < kDnsHeaderSize)
                return false;
            // Only the first pointer fixes where the caller resumes, because the name's in-line
            // part ends there.
            if (!jumped)
                resume = at + 2;
            jumped = true;
            floor = target;
            at = target;
            continue;
        }
        if ((b & 0xC0) != 0)
            return false; // 0x40 and 0x80 label types are not in use
        if (b == 0) {
            *offset = jumped ? resume : at + 1;
            return true;
        }
        size_t n = b;
        // b is below 64 here, so a label is at most 63 bytes, and the earlier at < size check
        // keeps size - at - 1 from wrapping.
        if (size - at - 1 < n)
            return false;
        // The count runs across jumps: starting from the root byte, "a.local" adds 2 and then 6 to
        // reach 9.
        wireLength += n + 1;
        if (wireLength > kDnsMaxNameWire)
            return false;
        out->labels.emplace_back(reinterpret_cast<const char*>(data + at + 1), n);
        at += n + 1;
    }
}

bool AppendDnsName(const DnsName& name, std::string* out)
{
    // Everything is checked before anything is written, so *out is untouched on failure; an empty
    // label is refused because its zero length byte would end the name.
    size_t wire = 1;
    for (const std::string& l : name.labels) {
        if (l.empty() || l.size() > kDnsMaxLabel)
            return false;
        wire += l.size() + 1;
    }
    if (wire > kDnsMaxNameWire)
        return false;
    for (const std::string& l : name.labels) {
        out->push_back(static_cast<char>(l.size()));
        out->append(l);
    }
    out->push_back('\0');
    return true;
}

bool ParseDnsMessage(const uint8_t* data, size_t size, DnsMessage* out)
{
    if (size < kDnsHeaderSize)
        return false;
    out->id = Read16(data);
    out->flags = Read16(data + 2);
    // The counts come from the header, up to 65535 each; running out of bytes before reaching them
    // fails the whole message.
    size_t qd = Read16(data + 4), an = Read16(data + 6), ns = Read16(data + 8), ar = Read16(data + 10);
    size_t at = kDnsHeaderSize;
    for (size_t i = 0; i < qd; ++i) {
        DnsQuestion q;
        if (!ReadDnsName(data, size, &at, &q.name) || size - at < 4)
            return false;
        q.type = Read16(data + at);
        q.qclass = Read16(data + at + 2);
        at += 4;
        out->questions.push_back(std::move(q));
    }
    // The sections are read in wire order through the same offset, and the final at == size check
    // rejects trailing bytes.
    return ReadRecords(data, size, &at, an, &out->answers) && ReadRecords(data, size, &at, ns, &out->authorities) &&
           ReadRecords(data, size, &at, ar, &out->additionals) && at == size;
}
