#pragma once

#include <string>

namespace camvane {

// A random (version 4, RFC 4122 variant) UUID in its 36-character lower-case
// text form, e.g. "1b4e28ba-2fa1-41d2-883f-0016d3cca427". The bits come from
// the kernel's random source.
std::string NewUuid4Text();

} // namespace camvane
