#pragma once

#include <string>

namespace orv::upload {

// The UTF-8 file name of a wide path (wchar_t holds UTF-32 code points here).
// False for a path holding a value that is no Unicode scalar value: opening a
// guessed name could open another file.
bool WidePathToUtf8(const std::wstring& path, std::string* name);

} // namespace orv::upload
