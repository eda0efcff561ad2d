#pragma once

#include <QComboBox>
#include <QTest>

// Chooses the item as a user does with the keyboard on the focused box.
inline void ChooseByKeys(QComboBox* box, int index)
{
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < index; ++i) {
        QTest::keyClick(box, Qt::Key_Down);
    }
}
