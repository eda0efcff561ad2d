/*
 * Sizes every label to the widest size hint among them, but no narrower than the given minimum, in
 * two passes over the list.
 */
#include "LabelColumn.h"

#include <QLabel>

#include <algorithm>

void AlignLabelColumn(const QList<QLabel*>& labels, int minimum)
{
    int width = minimum;
    for (QLabel* label : labels) {
        label->ensurePolished(); // the style sheet's font decides the width
        label->setMinimumWidth(0);
        width = std::max(width, label->sizeHint().width());
    }
    for (QLabel* label : labels) {
        label->setMinimumWidth(width);
    }
}
