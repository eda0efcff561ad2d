#pragma once

#include <QAbstractEventDispatcher>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QWidget>

// What a test reads back from painted widgets and their timers.

// The widget painted as it would be on screen (offscreen platform), in RGB.
inline QImage Painted(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

inline QColor At(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Pixels of the image that are (nearly) pure white.
inline int WhitePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = At(image, x, y);
            count += c.red() > 200 && c.green() > 200 && c.blue() > 200 ? 1 : 0;
        }
    }
    return count;
}

// The timers the object has running now.
inline QList<QAbstractEventDispatcher::TimerInfo> TimersOf(QObject& object)
{
    return QAbstractEventDispatcher::instance()->registeredTimers(&object);
}
