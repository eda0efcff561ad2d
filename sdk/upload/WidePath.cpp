/*
 * Wide paths become UTF-8 names through camvane::WideToUtf8, failing likewise.
 */
#include "WidePath.h"

#include "Utf8Text.h"

namespace orv::upload {

bool WidePathToUtf8(const std::wstring& path, std::string* name) { return camvane::WideToUtf8(path, name); }

} // namespace orv::upload
