#pragma once

#include <QPen>
#include <QStyledItemDelegate>

class QTableView;

// Item delegate of the device tables: paints the cell as usual, then one
// horizontal line in the style's grid colour along the cell's bottom edge.
class QTableWidgetLineDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit QTableWidgetLineDelegate(QTableView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPen m_pen;
    [[maybe_unused]] QTableView* m_view; // the view whose grid it draws
};
