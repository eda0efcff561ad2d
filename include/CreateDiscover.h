#pragma once

#include "IDiscover.h"

// Probemux's one export: a new WS-Discovery search object, or null when it
// cannot be allocated. Free it with Release. It follows the IDiscover
// contract (include/IDiscover.h).
extern "C" IDiscover* CreateONIFDiscoverObject();
