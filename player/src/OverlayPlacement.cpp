/*
 * Turns overlay settings into drawing inputs: PlaceLabel picks a label's top-left corner from an
 * anchor, FormatFrameTime renders a frame time as local-time text, and FindOverlay picks the first
 * enabled item of a type. The three functions are independent and keep no state.
 */
#include "OverlayPlacement.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cwchar>

#include "WideText.h"

namespace ORVAVPLAY {

LabelPlace PlaceLabel(int anchor, int x, int y, int W, int H, int w, int h)
{
    LabelPlace p;
    switch (anchor) {
    case ANCHOR_BOTTOM_LEFT: p = {0, H - h}; break;
    case ANCHOR_MIDDLE_LEFT: p = {0, (H - h) / 2}; break;
    case ANCHOR_TOP_LEFT: p = {0, 0}; break;
    case ANCHOR_BOTTOM_CENTER: p = {(W - w) / 2, H - h}; break;
    case ANCHOR_CENTER: p = {(W - w) / 2, (H - h) / 2}; break;
    case ANCHOR_TOP_CENTER: p = {(W - w) / 2, 0}; break;
    case ANCHOR_BOTTOM_RIGHT: p = {W - w, H - h}; break;
    case ANCHOR_MIDDLE_RIGHT: p = {W - w, (H - h) / 2}; break;
    case ANCHOR_TOP_RIGHT: p = {W - w, 0}; break;
    default: p = {x, y}; break;
    }
    // The right and bottom limits are applied first and zero last, so a label wider than the
    // picture starts at 0; for example W=1920, w=200 and a custom x of 1900 gives 1720.
    p.left = std::max(0, std::min(p.left, W - w));
    p.top = std::max(0, std::min(p.top, H - h));
    return p;
}

std::u32string FormatFrameTime(double time, const char16_t* format, size_t formatUnits)
{
    // Beyond about 3000 years either way the date is not worth showing, and the
    // conversion to an integer would not be defined.
    if (!std::isfinite(time) || std::fabs(time) > 1e11)
        return {};
    const std::u32string fmt32 = Utf16ToUtf32(format, formatUnits);
    if (fmt32.empty())
        return {};
    std::wstring fmt(fmt32.begin(), fmt32.end());
    // Truncation goes toward zero, so 12.9 becomes 12 and -0.9 becomes 0.
    const std::time_t t = static_cast<std::time_t>(std::trunc(time));
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    wchar_t buf[128];
    // wcsftime returns 0 when the result and its NUL do not fit in the 128 units, so an overlong
    // result shows nothing.
    const size_t n = std::wcsftime(buf, 128, fmt.c_str(), &local);
    if (n == 0)
        return {};
    return std::u32string(buf, buf + n);
}

const OverlayItem* FindOverlay(const std::vector<OverlayItem>& items, int type)
{
    for (const OverlayItem& item : items)
        if (item.type == type && item.enabled != 0)
            return &item;
    return nullptr;
}

} // namespace ORVAVPLAY
