#pragma once

#include "IDiscover.h"

// Probemux's one export: a new WS-Discovery search object, or null when it
// cannot be allocated. Free it with Release.
extern "C" IDiscover* CreateONIFDiscoverObject();
