#pragma once

#include <string>
#include <string_view>

// A scope value as its text: percent-decoded (RFC 3986) as UTF-8, so that
// "Front%20Door" reads "Front Door". A value whose escapes are broken, or
// whose decoded bytes are not UTF-8 or hold a NUL, stays as it was sent:
// a guess would show the user a name the camera never had.
std::string DecodedScopeValue(std::string_view value);
