#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A domain name as its labels, without the root ("_x", "_tcp", "local").
// Labels may hold any bytes; names compare case-insensitively in ASCII.
struct DnsName {
    std::vector<std::string> labels;

    // "a.b.c" split at dots (no escapes): for names we write ourselves.
    static DnsName FromDotted(std::string_view dotted);
    std::string ToDotted() const;
    bool Equals(const DnsName& other) const;
    // True when this name is <one label>.<parent>.
    bool IsChildOf(const DnsName& parent) const;
};

enum DnsType : uint16_t {
    DNS_TYPE_A = 1,
    DNS_TYPE_PTR = 12,
    DNS_TYPE_TXT = 16,
    DNS_TYPE_SRV = 33,
    DNS_TYPE_ANY = 255,
};

constexpr uint16_t kDnsClassIn = 1;
constexpr uint16_t kDnsClassMask = 0x7FFF; // the top bit is mDNS's cache-flush / unicast-response flag
constexpr uint16_t kDnsFlagResponse = 0x8000;
constexpr size_t kDnsHeaderSize = 12;
constexpr size_t kDnsMaxNameWire = 255; // RFC 1035 limit on a name's wire length
constexpr size_t kDnsMaxLabel = 63;

struct DnsQuestion {
    DnsName name;
    uint16_t type = 0;
    uint16_t qclass = 0; // as sent, with the top bit
};

// One resource record. Only the fields of its own type are filled: PTR (target),
// SRV (priority, weight, port, target), TXT (strings), A (address, network order).
struct DnsRecord {
    DnsName name;
    uint16_t type = 0;
    uint16_t rclass = 0; // as sent, with the top bit
    uint32_t ttl = 0;
    DnsName target;
    uint16_t priority = 0, weight = 0, port = 0;
    std::vector<std::string> strings;
    uint32_t address = 0;
};

struct DnsMessage {
    uint16_t id = 0;
    uint16_t flags = 0;
    std::vector<DnsQuestion> questions;
    std::vector<DnsRecord> answers;
    std::vector<DnsRecord> authorities;
    std::vector<DnsRecord> additionals;

    bool IsResponse() const { return (flags & kDnsFlagResponse) != 0; }
    int Opcode() const { return (flags >> 11) & 0xF; }
    int Rcode() const { return flags & 0xF; }
};

// Parses a whole message. Strict: a length that runs past its bounds, a label
// over 63 bytes, a name over 255 bytes, a compression pointer that does not
// point strictly backwards, an A record that is not 4 bytes, record data that
// its parts do not fill exactly, or bytes after the last record all fail the
// message; *out then holds whatever was read before the fault.
bool ParseDnsMessage(const uint8_t* data, size_t size, DnsMessage* out);

// Reads one (possibly compressed) name at *offset of the message; on success
// *offset is just past the name's in-line part.
bool ReadDnsName(const uint8_t* data, size_t size, size_t* offset, DnsName* out);

// Appends a name without compression; false when a label or the name is too long.
bool AppendDnsName(const DnsName& name, std::string* out);
