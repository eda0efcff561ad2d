/*
 * Turns mDNS traffic into camera descriptions. BuildMdnsQuery writes the single PTR question.
 * CamerasInResponse walks a parsed response's PTR records for the service, reads each instance's
 * TXT through ReadCameraTxt and gathers A records through the SRV target. ChooseCameraAddress then
 * decides whether the sender's address may be reported.
 */
#include "MdnsRecords.h"

#include "PeerAddress.h"

#include <algorithm>

namespace {

// The mask drops mDNS's top bit, so a cache-flush class of 0x8001 still counts as IN.
bool IsInternet(const DnsRecord& r) { return (r.rclass & kDnsClassMask) == kDnsClassIn; }

std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The first live record of a type and owner in the answer and additional sections.
const DnsRecord* FindRecord(const DnsMessage& m, uint16_t type, const DnsName& owner)
{
    // Answers are searched before additionals, so an answer wins over an additional record with
    // the same owner.
    for (const auto* section : {&m.answers, &m.additionals})
        for (const DnsRecord& r : *section)
            if (r.type == type && IsInternet(r) && r.ttl != 0 && r.name.Equals(owner))
                return &r;
    return nullptr;
}

} // namespace

std::string BuildMdnsQuery(const DnsName& service, bool unicastResponse)
{
    // Id 0 and no flags, as a multicast query has; one question.
    std::string q = {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    if (!AppendDnsName(service, &q))
        return std::string();
    // The QU bit makes the class 0x8001; type and class follow the name big-endian, and PTR (12)
    // fits entirely in the low byte.
    uint16_t qclass = kDnsClassIn | (unicastResponse ? 0x8000 : 0);
    q.push_back(0);
    q.push_back(static_cast<char>(DNS_TYPE_PTR));
    q.push_back(static_cast<char>(qclass >> 8));
    q.push_back(static_cast<char>(qclass & 0xFF));
    return q;
}

bool ReadCameraTxt(const std::vector<std::string>& strings, MdnsCamera* cam)
{
    bool haveMac = false, haveModel = false, haveXaddrs = false, havePubkey = false;
    for (const std::string& s : strings) {
        size_t eq = s.find('=');
        if (eq == 0 || eq == std::string::npos)
            continue; // empty key, or a bare flag none of ours is
        std::string key = LowerAscii(s.substr(0, eq));
        std::string value = s.substr(eq + 1);
        if (key == "mac" && !haveMac) {
            haveMac = true;
            // Separators are removed so that "AA:BB-CC" and "AABBCC" give the same MAC, which is
            // the key for one report per camera.
            value.erase(std::remove_if(value.begin(), value.end(), [](char c) { return c == ':' || c == '-'; }),
                        value.end());
            cam->mac = value;
        } else if (key == "model" && !haveModel) {
            haveModel = true;
            cam->model = value;
        } else if (key == "xaddrs" && !haveXaddrs) {
            haveXaddrs = true;
            cam->xaddrs = value;
        } else if (key == "pubkey" && !havePubkey) {
            havePubkey = true;
            // Only the exact value "1" sets pubkey; "true" or "yes" leave it false.
            cam->pubkey = value == "1";
        }
    }
    return !cam->mac.empty() && !cam->model.empty();
}

std::vector<MdnsCamera> CamerasInResponse(const DnsMessage& message, const DnsName& service)
{
    std::vector<MdnsCamera> cameras;
    // Only a standard-query response with no error code is read at all.
    if (!message.IsResponse() || message.Opcode() != 0 || message.Rcode() != 0)
        return cameras;
    for (const auto* section : {&message.answers, &message.additionals}) {
        for (const DnsRecord& ptr : *section) {
            if (ptr.type != DNS_TYPE_PTR || !IsInternet(ptr) || ptr.ttl == 0 || !ptr.name.Equals(service) ||
                !ptr.target.IsChildOf(service))
                continue;
            const DnsRecord* txt = FindRecord(message, DNS_TYPE_TXT, ptr.target);
            MdnsCamera cam;
            if (!txt || !ReadCameraTxt(txt->strings, &cam))
                continue;
            // IsChildOf guaranteed one label above the service, so front() is the instance label.
            cam.instance = ptr.target.labels.front();
            // Without an SRV record, addresses stay empty; A records are matched on the SRV
            // target's name, not on the instance's.
            if (const DnsRecord* srv = FindRecord(message, DNS_TYPE_SRV, ptr.target))
                for (const auto* s : {&message.answers, &message.additionals})
                    for (const DnsRecord& a : *s)
                        if (a.type == DNS_TYPE_A && IsInternet(a) && a.ttl != 0 && a.name.Equals(srv->target))
                            cam.addresses.push_back(a.address);
            cameras.push_back(std::move(cam));
        }
    }
    return cameras;
}

uint32_t ChooseCameraAddress(const MdnsCamera& cam, uint32_t senderAddress)
{
    if (!IsUnicastPeer(senderAddress))
        return 0;
    // An empty list accepts the sender; otherwise the sender must appear among the A addresses,
    // compared in network order.
    if (cam.addresses.empty() ||
        std::find(cam.addresses.begin(), cam.addresses.end(), senderAddress) != cam.addresses.end())
        return senderAddress;
    return 0;
}
