/*
 * Allocates with nothrow new, so failure returns null instead of throwing.
 */
#include <new>

#include "ExportMacros.h"
#include "ONVIFDiscover.h"

extern "C" CAMVANE_EXPORT IDiscover* CreateONIFDiscoverObject() { return new (std::nothrow) CONVIFDiscover; }
