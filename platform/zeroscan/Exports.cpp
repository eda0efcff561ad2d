/*
 * Exported C factory: returns a new discoverer, or null when allocation fails.
 */
#include <new>

#include "CreateZeroscanDiscover.h"
#include "ExportMacros.h"
#include "ZeroscanDiscover.h"

extern "C" CAMVANE_EXPORT IDiscover* CreateDiscoverObject() { return new (std::nothrow) CZeroscanDiscover; }
