/*
 * Percent-decodes a scope value. It gives back the text unchanged when any escape lacks two hex
 * digits, or when the result holds a null byte or is not UTF-8: "a%20b" becomes "a b", while "50%"
 * stays "50%".
 */
#include "ScopeValue.h"

#include "Utf8Text.h"

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string DecodedScopeValue(std::string_view value)
{
    std::string decoded;
    decoded.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '%') {
            decoded += value[i];
            continue;
        }
        // The i + 2 < size test guarantees both digits exist before either is read.
        const int high = i + 2 < value.size() ? HexDigit(value[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(value[i + 2]) : -1;
        if (low < 0)
            return std::string(value);
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
    }
    if (decoded.find('\0') != std::string::npos || !camvane::IsUtf8(decoded))
        return std::string(value);
    return decoded;
}
