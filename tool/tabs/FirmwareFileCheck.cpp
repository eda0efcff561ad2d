/*
 * Finds why a firmware file cannot be sent by checking, in order, that it exists, that it can be
 * read and that it is not empty. It turns the first fault found into the upgrade tabs' translated
 * message.
 */
#include "FirmwareFileCheck.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

FirmwareFileFault CheckFirmwareFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) {
        return FirmwareFileFault::Missing;
    }
    QFile file(path);
    // A folder exists but is not a file, so it counts as unreadable; opening read-only tests the
    // user's permission.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        return FirmwareFileFault::Unreadable;
    }
    if (file.size() == 0) {
        return FirmwareFileFault::Empty;
    }
    return FirmwareFileFault::None;
}

QString FirmwareFileProblem(const QString& path)
{
    switch (CheckFirmwareFile(path)) {
    case FirmwareFileFault::Missing:
        return QCoreApplication::translate("SetUpgradeForm", "The upgrade file does not exist!");
    case FirmwareFileFault::Unreadable:
        return QCoreApplication::translate("SetUpgradeForm", "The upgrade file cannot be read!");
    case FirmwareFileFault::Empty: return QCoreApplication::translate("SetUpgradeForm", "The upgrade file is empty!");
    case FirmwareFileFault::None: break;
    }
    return {};
}
