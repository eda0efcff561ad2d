#pragma once

#include <QString>

// Why a firmware file cannot be uploaded, checked before any camera is put
// into upgrade mode: a camera in upgrade mode that gets no image waits for it.
enum class FirmwareFileFault { None, Missing, Unreadable, Empty };

FirmwareFileFault CheckFirmwareFile(const QString& path);

// The upgrade tabs' message for a file no camera can be sent, empty when it can.
QString FirmwareFileProblem(const QString& path);
