#pragma once

#include <QPoint>
#include <QSize>

// Where a dragged window may go: its top-left corner keeps the whole window on
// the desktop where it fits, and never goes above or left of the desktop's
// origin, also when the window is larger than the desktop.
QPoint ClampToDesktop(const QPoint& wanted, const QSize& window, const QSize& desktop);
