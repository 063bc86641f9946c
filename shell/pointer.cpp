#include "shell/pointer.h"

#include "shell/storage.h"
#include "shell/storagestate.h"

#include <QFile>
#include <QImageReader>
#include <QPixmap>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

std::optional<QCursor> loadPointerFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The first directory entry of a cursor file holds its hot spot where an
    // icon file holds planes and bit count; Qt's reader drops it.
    const QByteArray head = file.peek(14);
    if (head.size() < 14 || qFromLittleEndian<quint16>(head.constData() + 2) != 2)
        return std::nullopt;
    const int hotX = qFromLittleEndian<quint16>(head.constData() + 10);
    const int hotY = qFromLittleEndian<quint16>(head.constData() + 12);
    QImageReader reader(&file, "cur");
    const QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return QCursor(QPixmap::fromImage(image), qMin(hotX, image.width() - 1), qMin(hotY, image.height() - 1));
}

std::optional<QCursor> loadHandPointer(const StorageState &state)
{
    if (state.ProgramFolder.isEmpty())
        return std::nullopt;
    return loadPointerFile(joinPath(state.ProgramFolder, u"H_point.cur"_s));
}

} // namespace tesmal
