/*
 * Builds the request, prefix and XML texts of the assignment protocol, checks that values cannot
 * break the '_'-separated framing, and reads replies with searches bounded by len that compare
 * MACs without regard to case.
 */
#include "AssignMessage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orv::multicast {
namespace {

// Case-blind byte comparison for MAC texts; the cast to unsigned char keeps tolower defined for
// bytes above 0x7F.
bool SameLetters(char a, char b)
{
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool SameBytes(char a, char b) { return a == b; }

// needle within the first len bytes of data.
bool Contains(const char* data, size_t len, const std::string& needle, bool (*same)(char, char))
{
    const char* end = data + len;
    // An empty needle counts as found; std::search stops at end, so nothing past len is read.
    return needle.empty() || std::search(data, end, needle.begin(), needle.end(), same) != end;
}

bool StartsWithAnyCase(const char* data, size_t len, const std::string& prefix)
{
    // The length test comes first, so std::equal never reads beyond len.
    return len >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data, SameLetters);
}

bool MacKeepsFraming(const std::string& mac)
{
    return !mac.empty() && std::none_of(mac.begin(), mac.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // A '_' would split the prefix into extra fields; control bytes and DEL are refused as
        // well.
        return c == '_' || u < 0x20 || u == 0x7f;
    });
}

} // namespace

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Values only go into element content, so quotes are left as they are.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string KeyRequestText(const std::string& devMac, const std::string& localMac)
{
    return "GetPubKey_" + devMac + "_" + localMac;
}

std::string MessagePrefix(const std::string& devMac, const std::string& localMac)
{
    return "SET_" + devMac + "_" + localMac + "_";
}

std::string AssignXml(const AssignValues& v)
{
    std::string x;
    x.reserve(512);
    x += "<assignAddressParameters><hardwareAddress>";
    // devMac and ip each appear twice, once in the outer element and once in networkParameters.
    x += XmlEscaped(v.devMac);
    x += "</hardwareAddress><address>";
    x += XmlEscaped(v.ip);
    x += "</address><userName>";
    x += XmlEscaped(v.userName);
    x += "</userName><password>";
    x += XmlEscaped(v.password);
    x += "</password><networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>";
    x += v.dhcp ? "true" : "false";
    x += "</dhcpEnabled><ipAddress>";
    x += XmlEscaped(v.ip);
    x += "</ipAddress><subnetMask>";
    x += XmlEscaped(v.mask);
    x += "</subnetMask><gateway>";
    x += XmlEscaped(v.gateway);
    x += "</gateway><macAddress>";
    x += XmlEscaped(v.devMac);
    x += "</macAddress></networkParameters></assignAddressParameters>";
    return x;
}

bool ValuesKeepFraming(const AssignValues& v, const std::string& localMac)
{
    if (!MacKeepsFraming(v.devMac) || !MacKeepsFraming(localMac))
        return false;
    for (const std::string* s : {&v.ip, &v.userName, &v.password, &v.mask, &v.gateway})
        if (s->find('\0') != std::string::npos)
            return false;
    return true;
}

bool KeyTextOfReply(const char* data, size_t len, const std::string& devMac, const std::string& localMac,
                    std::string* key)
{
    // The word as it stands; the MACs as a camera may write them, in either case.
    const std::string word = "GetPubKeyResponse_";
    const std::string prefix = word + devMac + "_" + localMac + "_";
    // Two checks: the word must match byte for byte, then the whole prefix, MACs included, in any
    // case; for devMac "AA" and localMac "bb", "GetPubKeyResponse_aa_BB_KEY" gives key "KEY", and
    // a datagram exactly as long as the prefix gives an empty key.
    if (!data || len < prefix.size() || std::memcmp(data, word.data(), word.size()) != 0 ||
        !StartsWithAnyCase(data, len, prefix))
        return false;
    if (key)
        key->assign(data + prefix.size(), len - prefix.size());
    return true;
}

bool ReplyConfirms(const char* data, size_t len, const std::string& devMac)
{
    // "SUCCESS" must match in case exactly; the MAC may appear anywhere in the datagram.
    return data && Contains(data, len, "SUCCESS", SameBytes) && Contains(data, len, devMac, SameLetters);
}

} // namespace orv::multicast
