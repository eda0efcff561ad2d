#pragma once

#include <QApplication>
#include <QLabel>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include "TipDlg.h"

// Watches for the program's message box while a test drives a window: every
// box that appears is recorded in `events` (as "tip:<text>", with its parent)
// and closed at once, as if the user had read it. Tests add their own entries
// to `events` to check the order of things.
class TipRecorder : public QObject {
public:
    TipRecorder()
    {
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
        m_timer.start();
    }

    // The texts of the boxes shown, in order.
    QStringList Texts() const
    {
        QStringList texts;
        for (const QString& event : events) {
            if (event.startsWith(QStringLiteral("tip:"))) {
                texts << event.mid(4);
            }
        }
        return texts;
    }

    QStringList events;
    QList<QWidget*> parents; // the parent of each box, in order

private:
    void Poll()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* tip = qobject_cast<TipDlg*>(window);
            if (tip == nullptr || !tip->isVisible()) {
                continue;
            }
            events << QStringLiteral("tip:") + tip->findChild<QLabel*>(QStringLiteral("m_lableText"))->text();
            parents << tip->parentWidget();
            tip->hide(); // ends the box's modal loop
        }
    }

    QTimer m_timer;
};
