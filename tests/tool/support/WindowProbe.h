#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

// What a window test reads of a running program: whether its GUI thread goes
// on, and which of its widgets are shown.

// Counts the ticks of a short timer on the GUI thread: it keeps counting only
// while the event loop runs.
class Ticker {
public:
    Ticker()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++m_ticks; });
        m_timer.start();
    }
    // The GUI thread goes on: a few more ticks come.
    bool KeepsTicking()
    {
        const int ticks = m_ticks;
        return QTest::qWaitFor([&] { return m_ticks > ticks + 5; }, 5000);
    }

private:
    QTimer m_timer;
    int m_ticks = 0;
};

// The shown child of that name: several tabs use the same names.
template <class T>
T* ShownChild(QWidget& parent, const char* name)
{
    for (T* child : parent.findChildren<T*>(QString::fromLatin1(name))) {
        if (child->isVisible()) {
            return child;
        }
    }
    ADD_FAILURE() << "no shown " << name;
    return nullptr;
}

// The shown top-level window of that type, or null.
template <class T>
T* ShownTopLevel()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<T*>(window); found != nullptr && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}
