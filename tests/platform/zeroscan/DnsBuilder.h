/*
 * Assembles DNS messages for tests in network byte order into the public bytes vector. Each method
 * appends and returns the builder, so calls chain. Record writes the fixed record fields and a
 * zero length placeholder, and remembers where it is. EndData later patches in the number of bytes
 * written since, so every Record needs its EndData before the next Record begins. Tests can also
 * edit bytes directly, for example to change the header counts.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds DNS messages byte by byte for the tests: uncompressed names unless a
// pointer is written by hand.
class DnsBuilder {
public:
    using Bytes = std::vector<uint8_t>;

    DnsBuilder& Header(uint16_t id, uint16_t flags, uint16_t qd, uint16_t an, uint16_t ns, uint16_t ar)
    {
        for (uint16_t v : {id, flags, qd, an, ns, ar})
            U16(v);
        return *this;
    }
    // 0x8400 sets the response and authoritative bits, with opcode and rcode 0. The id, question
    // count and authority count are 0.
    DnsBuilder& Response(uint16_t an, uint16_t ar = 0) { return Header(0, 0x8400, 0, an, 0, ar); }
    DnsBuilder& U8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // Most significant byte first: 0x1234 gives 0x12 then 0x34.
    DnsBuilder& U16(uint16_t v) { return U8(uint8_t(v >> 8)).U8(uint8_t(v)); }
    DnsBuilder& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
    DnsBuilder& Raw(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // "a.b.c" as labels and the root.
    DnsBuilder& Name(const std::string& dotted)
    {
        size_t start = 0;
        while (start < dotted.size()) {
            size_t dot = dotted.find('.', start);
            if (dot == std::string::npos)
                dot = dotted.size();
            // Each label gets its length byte, so "ab.c" becomes 2 'a' 'b' 1 'c' 0. An empty
            // string writes only the root byte.
            U8(uint8_t(dot - start)).Raw(dotted.substr(start, dot - start));
            start = dot + 1;
        }
        return U8(0);
    }
    // The top two bits 11 mark a compression pointer, so offset 12 gives 0xC00C.
    DnsBuilder& Pointer(uint16_t offset) { return U16(uint16_t(0xC000 | offset)); }
    DnsBuilder& Question(const std::string& name, uint16_t type, uint16_t qclass = 1)
    {
        return Name(name).U16(type).U16(qclass);
    }
    // Owner, type, class, TTL and a data length to be filled by EndData.
    DnsBuilder& Record(const std::string& owner, uint16_t type, uint32_t ttl = 120, uint16_t rclass = 1)
    {
        Name(owner).U16(type).U16(rclass).U32(ttl);
        m_lengthAt = bytes.size();
        return U16(0);
    }
    DnsBuilder& EndData()
    {
        // The 2 skips the length field itself. An A record with four address bytes gets length 4.
        size_t n = bytes.size() - m_lengthAt - 2;
        bytes[m_lengthAt] = uint8_t(n >> 8);
        bytes[m_lengthAt + 1] = uint8_t(n);
        return *this;
    }
    DnsBuilder& Ptr(const std::string& owner, const std::string& target, uint32_t ttl = 4500, uint16_t rclass = 1)
    {
        // Type 12 is PTR; the target name is the record data.
        return Record(owner, 12, ttl, rclass).Name(target).EndData();
    }
    DnsBuilder& Srv(const std::string& owner, uint16_t port, const std::string& target)
    {
        // Type 33 is SRV with priority and weight 0. Class 0x8001 is IN with the top bit set, as
        // the A and TXT helpers also use.
        return Record(owner, 33, 120, 0x8001).U16(0).U16(0).U16(port).Name(target).EndData();
    }
    DnsBuilder& Txt(const std::string& owner, const std::vector<std::string>& strings, uint32_t ttl = 4500)
    {
        Record(owner, 16, ttl, 0x8001);
        for (const std::string& s : strings)
            U8(uint8_t(s.size())).Raw(s);
        return EndData();
    }
    DnsBuilder& A(const std::string& owner, uint8_t a, uint8_t b, uint8_t c, uint8_t d)
    {
        return Record(owner, 1, 120, 0x8001).U8(a).U8(b).U8(c).U8(d).EndData();
    }

    Bytes bytes;

private:
    // Only one open record is tracked, so a second Record before EndData loses the first position.
    size_t m_lengthAt = 0;
};
