#pragma once

#include "stdsoap2.h"

#include <string>

namespace orv::soap {

// A copy of text for a request field that gSOAP types as char*. It lives in
// the context until the client goes, so a caller's string is never handed
// over writable. Null text is sent as an empty one.
inline char* RequestText(struct soap* ctx, const char* text) { return soap_strdup(ctx, text ? text : ""); }
inline char* RequestText(struct soap* ctx, const std::string& text) { return soap_strdup(ctx, text.c_str()); }

} // namespace orv::soap
