#pragma once

#include "ExportMacros.h"
#include "IOrvStream.h"

// The Stream library's entry points.
class CAMVANE_EXPORT StreamerFactory {
public:
    // A new, unopened stream; null when none can be made.
    static IOrvStream* CreateStreamInterface();
    // Stops the stream if it still plays and frees it. Null is ignored.
    static void ReleaseStreamInterface(IOrvStream* stream);
};
