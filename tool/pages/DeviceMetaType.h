#pragma once

#include <QMetaType>

#include "IDevice.h"

// Devices travel in queued signals between the worker threads and the GUI
// thread under the type name "IDevice *".
Q_DECLARE_METATYPE(IDevice*)

// Registers the name; the first call creates the type, later ones return its id.
int RegisterDeviceMetaType();
