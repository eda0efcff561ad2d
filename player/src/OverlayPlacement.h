#pragma once

#include <string>

#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

struct LabelPlace {
    int left = 0, top = 0;
};

// Where a w x h label goes in a W x H picture for an anchor (0 to 8, else the
// item's own x, y), pulled back inside the picture.
LabelPlace PlaceLabel(int anchor, int x, int y, int W, int H, int w, int h);

// The frame time (whole seconds, local time) through a wcsftime format of at
// most 128 units; empty when the format yields nothing or the time is not a
// representable date.
std::u32string FormatFrameTime(double time, const char16_t* format, size_t formatUnits);

// First enabled item of a type, or null.
const OverlayItem* FindOverlay(const std::vector<OverlayItem>& items, int type);

} // namespace ORVAVPLAY
