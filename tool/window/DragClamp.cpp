/*
 * Clamps each axis of the dragged corner on its own.
 */
#include "DragClamp.h"

#include <algorithm>

namespace {

// E.g. wanted 900, window 300, desktop 1000 gives 700.
int ClampAxis(int wanted, int window, int desktop) { return std::max(0, std::min(wanted, desktop - window)); }

} // namespace

QPoint ClampToDesktop(const QPoint& wanted, const QSize& window, const QSize& desktop)
{
    return QPoint(ClampAxis(wanted.x(), window.width(), desktop.width()),
                  ClampAxis(wanted.y(), window.height(), desktop.height()));
}
