/*
 * Paints device-table cells as the base delegate does, then a line along each cell's bottom in the
 * view's grid colour and style, with a pen built once at construction.
 */
#include "QTableWidgetLineDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

namespace {

QColor GridColour(QTableView* view)
{
    QStyleOptionViewItem option;
    option.initFrom(view);
    // The style returns the colour as an int that holds a QRgb value.
    const int hint = view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view);
    return QColor(static_cast<QRgb>(hint));
}

} // namespace

QTableWidgetLineDelegate::QTableWidgetLineDelegate(QTableView* view)
    : QStyledItemDelegate(view),
      m_pen(QBrush(GridColour(view)), 0, view->gridStyle(), Qt::SquareCap, Qt::BevelJoin),
      m_view(view)
{
}

void QTableWidgetLineDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    // Put back after the line, so that later drawing keeps its own pen.
    const QPen previous = painter->pen();
    painter->setPen(m_pen);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->setPen(previous);
}
