#include "ProbeMatch.h"

#include <algorithm>

#include "PeerAddress.h"
#include "ScopeValue.h"
#include "XmlElement.h"

namespace {

constexpr std::string_view kScopePrefix = "onvif://www.onvif.org/";

// The value of one scope ("<prefix>MAC/..." etc.): up to the next white space
// or "<", or the end of the list; percent-decoded where that gives UTF-8 text.
bool FindScope(std::string_view scopes, std::string_view kind, std::string* value)
{
    std::string full(kScopePrefix);
    full.append(kind);
    size_t at = scopes.find(full);
    if (at == std::string_view::npos)
        return false;
    std::string_view rest = scopes.substr(at + full.size());
    size_t end = rest.find_first_of(" \t\r\n<");
    *value = DecodedScopeValue(rest.substr(0, end));
    return true;
}

} // namespace

void ParseProbeMatch(std::string_view datagram, ProbeMatchFields* out)
{
    auto matches = ExtractXmlElement(datagram, "ProbeMatches");
    if (!matches)
        return;
    auto match = ExtractXmlElement(*matches, "ProbeMatch");
    if (!match)
        return;
    auto types = ExtractXmlElement(*match, "Types");
    if (!types || types->find("Transmitter") == std::string_view::npos)
        return;
    auto endpoint = ExtractXmlElement(*match, "EndpointReference");
    if (!endpoint)
        return;
    auto address = ExtractXmlElement(*endpoint, "Address");
    if (!address || address->size() < 12)
        return;
    out->mac.assign(address->substr(address->size() - 12));

    auto scopes = ExtractXmlElement(*match, "Scopes");
    if (!scopes)
        return;
    std::string mac;
    if (FindScope(*scopes, "MAC/", &mac)) {
        mac.erase(std::remove(mac.begin(), mac.end(), ':'), mac.end());
        out->mac = mac;
    }
    FindScope(*scopes, "hardware/", &out->model);
    FindScope(*scopes, "name/", &out->name);

    // Addresses that would point the login at this host or a group are left out.
    if (auto xaddrs = ExtractXmlElement(*match, "XAddrs"))
        out->xaddrs = UsableXAddrs(*xaddrs);
}
