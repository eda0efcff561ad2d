#pragma once

// Symbols of our shared libraries are hidden unless marked for export.
#define CAMVANE_EXPORT __attribute__((visibility("default")))
