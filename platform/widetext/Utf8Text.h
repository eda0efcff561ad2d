#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace camvane {

// A Unicode scalar value: not a surrogate, not above U+10FFFF.
inline bool IsScalarValue(uint32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Appends one scalar value as UTF-8.
void AppendUtf8(std::string& out, char32_t c);

// The bytes are UTF-8: shortest forms of scalar values only.
bool IsUtf8(std::string_view text);

// Wide text (UTF-32 in wchar_t on this platform) as UTF-8. False, with *out
// untouched, when it holds a value that is no scalar value: a guessed file
// name could name another file.
bool WideToUtf8(std::wstring_view text, std::string* out);

} // namespace camvane
