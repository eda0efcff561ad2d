#pragma once

#include "IDiscover.h"

// Zeroscan's one export: a new mDNS search object for our cameras, or null
// when it cannot be allocated. Free it with Release. It follows the IDiscover
// contract (include/IDiscover.h).
extern "C" IDiscover* CreateDiscoverObject();
