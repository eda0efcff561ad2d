#pragma once

#include "IDiscover.h"

// Zeroscan's one export: a new mDNS search object for our cameras, or null
// when it cannot be allocated. Free it with Release.
//
// Unlike Probemux, Zeroscan ends every search it is asked for with exactly one
// done callback, even when Start returns 0 (no search thread: done comes on
// the calling thread, before Start returns). A caller must therefore never
// end a Zeroscan search on its own because Start returned 0. Release during a
// search ends it without a done callback.
extern "C" IDiscover* CreateDiscoverObject();
