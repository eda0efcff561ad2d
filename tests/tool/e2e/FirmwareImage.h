#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// A firmware file for the upgrade runs: random bytes of the given size
// (the same for the same seed), written to `path`. Returns the bytes, or an
// empty array when the file could not be written.
QByteArray WriteFirmwareImage(const QString& path, int size, unsigned seed);

// The SHA-256 of the bytes in lower-case hexadecimal, as the simulator reports
// what it received.
std::string Sha256Hex(const QByteArray& bytes);
