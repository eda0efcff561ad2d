/*
 * Makes seeded random firmware files and SHA-256 hex digests, so a test can match the bytes it
 * wrote against what the simulator received.
 */
#include "FirmwareImage.h"

#include <QFile>

#include <openssl/evp.h>

#include <random>

QByteArray WriteFirmwareImage(const QString& path, int size, unsigned seed)
{
    QByteArray image(size, '\0');
    std::mt19937 random(seed);
    for (char& c : image) {
        c = static_cast<char>(random());
    }
    QFile file(path);
    // A failed open or a short write returns an empty array, which the caller asserts against.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size()) {
        return QByteArray();
    }
    return image;
}

std::string Sha256Hex(const QByteArray& bytes)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), md, &length, EVP_sha256(), nullptr);
    return QByteArray(reinterpret_cast<const char*>(md), static_cast<int>(length)).toHex().toStdString();
}
