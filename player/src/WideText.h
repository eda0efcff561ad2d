#pragma once

#include <cstddef>
#include <string>

namespace ORVAVPLAY {

// UTF-16 text of at most `units` code units, ending at the first NUL; unpaired
// surrogates become U+FFFD.
std::u32string Utf16ToUtf32(const char16_t* text, size_t units);
std::string Utf32ToUtf8(const std::u32string& text);
// A wide path (UTF-32 on this platform) as a UTF-8 file name; false for
// invalid code points or an empty path.
bool WidePathToUtf8(const wchar_t* path, std::string* out);

} // namespace ORVAVPLAY
