#include "ComboFit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// The closed box draws its text this far inside its edit field, on the left,
// and keeps the same clear of the drop-down button on the right.
constexpr int kLabelInset = 4;

int WidestItem(const QComboBox* box, const QFontMetrics& metrics)
{
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) {
        widest = std::max(widest, metrics.horizontalAdvance(box->itemText(i)));
    }
    return widest;
}

} // namespace

int WidthShowingEveryItem(QComboBox* box)
{
    box->ensurePolished(); // the style sheet's font and drop-down width decide
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    // Frame and drop-down button: what the box keeps beside its edit field.
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int beside = option.rect.width() - field.width();
    return WidestItem(box, box->fontMetrics()) + 2 * kLabelInset + beside;
}

void FitListToItems(QComboBox* box)
{
    QAbstractItemView* view = box->view();
    view->ensurePolished(); // the style sheet's font decides the widths
    const QFontMetrics metrics(view->font());
    const int widest = WidestItem(box, metrics);
    // The list draws its items as menu items: a check column, margins and a
    // right border besides the text.
    QStyleOptionMenuItem item;
    item.initFrom(view);
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.font = view->font();
    item.fontMetrics = metrics;
    const QSize size = box->style()->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(widest, metrics.height()), box);
    view->setMinimumWidth(size.width() + 2 * view->frameWidth());
}
