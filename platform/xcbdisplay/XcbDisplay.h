#pragma once

#include <memory>

#include "DisplayBackend.h"

namespace softrender {

// Connects to the X server named by the usual display setting; null when
// there is none to connect to.
std::unique_ptr<DisplayBackend> ConnectXcbDisplay();

} // namespace softrender
