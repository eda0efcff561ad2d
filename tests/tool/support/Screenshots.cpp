/*
 * Writes an image as "<name>.png" into the compile-time screenshot folder, creating the folder
 * first.
 */
#include "Screenshots.h"

#include <QDir>

QString SaveScreenshot(const QImage& image, const QString& name)
{
    const QString folder = QStringLiteral(CAMVANE_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(path, "PNG") ? path : QString();
}
