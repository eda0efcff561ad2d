#pragma once

#include <QByteArray>
#include <QString>

enum class FileAccess {
    Default,   // the usual permissions under the umask (kept from an existing file)
    OwnerOnly, // readable and writable by the owner only, whatever the umask
};

// Replaces the file's content through a temporary file in the same folder that
// is renamed over it, so a failed write leaves the old content in place. A
// missing folder is not created. True when the new content is in place;
// otherwise `error`, when given, says why.
bool WriteFileSafely(const QString& path, const QByteArray& content, FileAccess access = FileAccess::Default,
                     QString* error = nullptr);
