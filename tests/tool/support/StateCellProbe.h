/*
 * Reads back what a connected-state cell's first child label displays: a still picture that
 * matches a given resource, or the reboot movie while it is running.
 */
#pragma once

#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QString>

#include "QCameraConnectedStateWidget.h"

// What a state cell shows: one of the state pictures, or the running restart animation.
inline QLabel* LabelOf(QCameraConnectedStateWidget& cell) { return cell.findChild<QLabel*>(); }

inline bool ShowsImage(QCameraConnectedStateWidget& cell, const char* resource)
{
    const QLabel* label = LabelOf(cell);
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    // Comparing as QImage compares pixel data, so a freshly loaded copy of the same resource
    // matches.
    return label->movie() == nullptr && !shown.isNull() &&
           shown.toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

inline bool ShowsAnimation(QCameraConnectedStateWidget& cell)
{
    const QMovie* movie = LabelOf(cell)->movie();
    return movie != nullptr && movie->fileName() == QStringLiteral(":/state/reboot") &&
           movie->state() == QMovie::Running;
}
