#include "base/atomicfile.h"

#include <QSaveFile>

namespace tesmal {

bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *error)
{
    QSaveFile file(path);
    // Unbuffered, so a short write (a full disk) shows in write()'s count:
    // a buffered QSaveFile can commit a truncated file as a success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes.data(), bytes.size()) != bytes.size()) {
        if (error) {
            *error = file.errorString();
            if (error->isEmpty() || file.error() == QFileDevice::NoError)
                *error = QStringLiteral("short write to %1").arg(path);
        }
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace tesmal
