#pragma once

#include <string>

namespace orvstream {

enum class AddressError {
    None,
    Empty,
    BadCharacter, // a space or control character (could split the request line)
    NotRtsp,      // any scheme but rtsp and rtsps, or none
    NoHost,
    TooLong,            // longer than libavformat keeps without cutting it
    CredentialsTooLong, // encoded user info longer than libavformat keeps
};

// A checked stream address in the two forms the stream needs.
struct StreamAddress {
    std::string url;      // for libavformat: lowercase scheme, user info percent-encoded
    std::string redacted; // for logs: no user info and no query
};

// Checks `address` and writes the user name and password into it as user info
// (replacing any written there). With both empty the address keeps its own.
AddressError BuildStreamAddress(const std::string& address, const std::string& userName, const std::string& password,
                                StreamAddress* out);

// RFC 3986 percent-encoding of everything but the unreserved characters.
std::string PercentEncode(const std::string& text);

const char* AddressErrorText(AddressError error);

} // namespace orvstream
