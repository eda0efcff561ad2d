#pragma once

#include <QImage>
#include <QString>

// Saves a PNG under the build tree's screenshots/tool/ folder; returns its path
// (empty when it could not be written).
QString SaveScreenshot(const QImage& image, const QString& name);
