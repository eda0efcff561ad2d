#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// The SDK's texts are 8-bit UTF-8; the windows' are QString.
inline QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<int>(text.size()));
}

inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }
