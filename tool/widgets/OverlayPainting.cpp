/*
 * Paints a widget's style-sheet background through the style's widget primitive, for widgets that
 * paint themselves.
 */
#include "OverlayPainting.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void PaintStyledBackground(QWidget* widget, QPainter& painter)
{
    QStyleOption option;
    option.initFrom(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
