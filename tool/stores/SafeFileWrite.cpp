#include "SafeFileWrite.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

bool Fail(QString* error, const QString& why)
{
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

} // namespace

bool WriteFileSafely(const QString& path, const QByteArray& content, FileAccess access, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly |
                   QIODevice::Unbuffered)) { // unbuffered: every write error is seen before the rename
        return Fail(error, file.errorString());
    }
    // Narrowed before the first byte is written; the rename keeps the mode.
    if (access == FileAccess::OwnerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return Fail(error, why);
    }
    if (file.write(content) != content.size()) {
        const QString why = file.errorString();
        file.cancelWriting();
        return Fail(error, why);
    }
    if (!file.commit()) {
        return Fail(error, file.errorString());
    }
    return true;
}
