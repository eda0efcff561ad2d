#include "SafeFileWrite.h"

#include <QSaveFile>

#include <sys/stat.h>

bool WriteFileSafely(const QString& path, const QByteArray& content, FileAccess access)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly |
                   QIODevice::Unbuffered)) { // unbuffered: every write error is seen before the rename
        return false;
    }
    // Narrowed before the first byte is written; the rename keeps the mode.
    if (access == FileAccess::OwnerOnly && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        file.cancelWriting();
        return false;
    }
    if (file.write(content) != content.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
