#include "AssignMessage.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace orv::multicast {
namespace {

bool Contains(const char* data, size_t len, const std::string& needle)
{
    if (needle.empty())
        return true;
    const char* end = data + len;
    return std::search(data, end, needle.begin(), needle.end()) != end;
}

bool HasMarkup(const std::string& s) { return s.find_first_of("<>&") != std::string::npos; }

} // namespace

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
    x += v.devMac;
    x += "</hardwareAddress><address>";
    x += v.ip;
    x += "</address><userName>";
    x += v.userName;
    x += "</userName><password>";
    x += v.password;
    x += "</password><networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>";
    x += v.dhcp ? "true" : "false";
    x += "</dhcpEnabled><ipAddress>";
    x += v.ip;
    x += "</ipAddress><subnetMask>";
    x += v.mask;
    x += "</subnetMask><gateway>";
    x += v.gateway;
    x += "</gateway><macAddress>";
    x += v.devMac;
    x += "</macAddress></networkParameters></assignAddressParameters>";
    return x;
}

bool IsMacText(const std::string& text)
{
    return text.size() == 12 && std::all_of(text.begin(), text.end(),
                                            [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

bool ValuesAreSafe(const AssignValues& v, const std::string& localMac)
{
    if (!IsMacText(v.devMac) || !IsMacText(localMac))
        return false;
    for (const std::string* s : {&v.ip, &v.userName, &v.password, &v.mask, &v.gateway})
        if (HasMarkup(*s))
            return false;
    return true;
}

bool KeyTextOfReply(const char* data, size_t len, const std::string& devMac, const std::string& localMac,
                    std::string* key)
{
    const std::string prefix = "GetPubKeyResponse_" + devMac + "_" + localMac + "_";
    if (!data || len < prefix.size() || std::memcmp(data, prefix.data(), prefix.size()) != 0)
        return false;
    if (key)
        key->assign(data + prefix.size(), len - prefix.size());
    return true;
}

bool ReplyConfirms(const char* data, size_t len, const std::string& devMac)
{
    return data && Contains(data, len, "SUCCESS") && Contains(data, len, devMac);
}

} // namespace orv::multicast
