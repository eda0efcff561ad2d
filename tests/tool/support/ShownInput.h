#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

#include "WindowProbe.h"

// What a user does to the shown widget of a name, where several tabs of the
// window use the same names.

// A click near the left end of the button, where a check box has its box.
inline void ClickShown(QWidget& window, const char* button)
{
    QAbstractButton* shown = ShownChild<QAbstractButton>(window, button);
    ASSERT_NE(shown, nullptr) << button;
    QTest::mouseClick(shown, Qt::LeftButton, Qt::NoModifier, QPoint(10, shown->height() / 2));
}

// Replaces the edit's text: a click into it, select all, delete, type.
inline void TypeShown(QWidget& window, const char* edit, const QString& text)
{
    QLineEdit* line = ShownChild<QLineEdit>(window, edit);
    ASSERT_NE(line, nullptr) << edit;
    QTest::mouseClick(line, Qt::LeftButton);
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
}
