#include "FirmwareFileCheck.h"

#include <QFile>
#include <QFileInfo>

FirmwareFileFault CheckFirmwareFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return FirmwareFileFault::Missing;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return FirmwareFileFault::Unreadable;
    }
    if (file.size() == 0) {
        return FirmwareFileFault::Empty;
    }
    return FirmwareFileFault::None;
}
