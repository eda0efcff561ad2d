#pragma once

#include <QImage>
#include <QString>
#include <QVector>

// Writes an endlessly looping GIF89a animation. The frames must share one size
// and be indexed (QImage::Format_Indexed8) against the same colour table of at
// most 256 colours; index 0 is transparent.
bool WriteLoopingGif(const QString& path, const QVector<QImage>& frames, int frameDelayMs);
