/*
 * Checks an RTSP address and rebuilds it in a form for libavformat and a form for logs.
 * BuildStreamAddress rejects bad input in a fixed order: empty, forbidden bytes, scheme, host,
 * user info length, then total length. It splits the address into scheme, authority and the rest.
 * A user name and password passed in are percent-encoded by PercentEncode and replace the
 * address's own user info. AddressErrorText gives each error a message.
 */
#include "StreamAddress.h"

#include <cctype>

namespace orvstream {

namespace {

// libavformat's RTSP client copies the user info into 128 bytes and the whole
// address into 1024-byte parts; longer text would be cut silently.
constexpr size_t kMaxUserInfo = 127;
constexpr size_t kMaxUrl = 1023;

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

std::string PercentEncode(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (IsUnreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // Example: "@" (0x40) becomes "%40", and a space becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

AddressError BuildStreamAddress(const std::string& address, const std::string& userName, const std::string& password,
                                StreamAddress* out)
{
    if (address.empty())
        return AddressError::Empty;
    // Bytes 0x80 and above pass; only spaces, control bytes and DEL are refused.
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f)
            return AddressError::BadCharacter;

    const size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos)
        return AddressError::NotRtsp;
    const std::string scheme = Lower(address.substr(0, schemeEnd));
    if (scheme != "rtsp" && scheme != "rtsps")
        return AddressError::NotRtsp;

    const size_t authorityBegin = schemeEnd + 3;
    size_t authorityEnd = address.find_first_of("/?#", authorityBegin);
    if (authorityEnd == std::string::npos)
        authorityEnd = address.size();
    const std::string authority = address.substr(authorityBegin, authorityEnd - authorityBegin);
    // The last "@" splits the authority, so "a@b@cam" keeps "a@b" as user info.
    const size_t at = authority.rfind('@');
    const std::string ownUserInfo = at == std::string::npos ? std::string() : authority.substr(0, at);
    const std::string hostPort = at == std::string::npos ? authority : authority.substr(at + 1);
    if (hostPort.empty() || hostPort[0] == ':')
        return AddressError::NoHost;

    std::string userInfo = ownUserInfo;
    // Either one being non-empty replaces the address's own user info: a name "u" with no password
    // gives "u:".
    if (!userName.empty() || !password.empty())
        userInfo = PercentEncode(userName) + ":" + PercentEncode(password);
    if (userInfo.size() > kMaxUserInfo)
        return AddressError::CredentialsTooLong;

    // rest starts at the first "/", "?" or "#" and is kept as written, as is the host; only the
    // scheme is lowercased.
    const std::string rest = address.substr(authorityEnd);
    std::string url = scheme + "://";
    if (!userInfo.empty())
        url += userInfo + "@";
    url += hostPort + rest;
    if (url.size() > kMaxUrl)
        return AddressError::TooLong;

    std::string shown = scheme + "://" + hostPort + rest.substr(0, rest.find_first_of("?#"));
    if (rest.find('?') != std::string::npos)
        shown += "?...";

    out->url = std::move(url);
    out->redacted = std::move(shown);
    return AddressError::None;
}

const char* AddressErrorText(AddressError error)
{
    switch (error) {
    case AddressError::None: return "ok";
    case AddressError::Empty: return "empty address";
    case AddressError::BadCharacter: return "space or control character in the address";
    case AddressError::NotRtsp: return "not an rtsp or rtsps address";
    case AddressError::NoHost: return "no host in the address";
    case AddressError::TooLong: return "address too long";
    case AddressError::CredentialsTooLong: return "user name and password too long";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

} // namespace orvstream
