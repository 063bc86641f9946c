/*
 * Finds the mounted volumes that sit on optical or removable drives and returns them sorted by
 * mount path. SystemVolumes::list asks Qt for every mounted volume and drops those that are not
 * valid or not ready. It classifies the rest through volumeKind, which tries the optical test
 * before the removable one, and keeps only the classified volumes with their trimmed root path and
 * label. The removable test reads the kernel's block-device folder.
 */
#include "shell/volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace tesmal {

void sortByRootPath(QList<Volume> &volumes)
{
    // The sort is stable, so volumes with equal root paths keep their listing order and repeated
    // calls give the same sequence.
    std::stable_sort(volumes.begin(), volumes.end(),
                     [](const Volume &a, const Volume &b) { return a.RootPath < b.RootPath; });
}

namespace {

bool isOpticalVolume(const QByteArray &device, const QByteArray &fileSystem)
{
    // Either the device prefix or a disc file system is enough, so a mounted iso9660 image on a
    // loop device counts as optical.
    return device.startsWith("/dev/sr") || fileSystem == "iso9660" || fileSystem == "udf";
}

// A partition's removable flag sits on its whole disk: /sys/class/block/sdb1
// resolves into the folder of sdb, which holds it.
bool isRemovableDevice(const QByteArray &device, const QString &blockFolder)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(QString::fromLocal8Bit(device)).fileName();
    // canonicalFilePath follows the symlink and returns an empty string when the entry does not
    // exist, for example for a device name the folder does not list.
    QString node = QFileInfo(blockFolder + u'/' + name).canonicalFilePath();
    if (node.isEmpty())
        return false;
    if (QFileInfo::exists(node + QStringLiteral("/partition")))
        node = QFileInfo(node).path();
    QFile flag(node + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    return flag.readAll().trimmed() == "1";
}

} // namespace

std::optional<VolumeKind> volumeKind(const QByteArray &device, const QByteArray &fileSystem,
                                     const QString &blockFolder)
{
    // Optical is tested first, so a removable drive carrying a udf file system reports Optical.
    if (isOpticalVolume(device, fileSystem))
        return VolumeKind::Optical;
    if (isRemovableDevice(device, blockFolder))
        return VolumeKind::Removable;
    return std::nullopt;
}

QList<Volume> SystemVolumes::list()
{
    QList<Volume> result;
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    for (const QStorageInfo &info : mounted) {
        if (!info.isValid() || !info.isReady())
            continue;
        const std::optional<VolumeKind> kind = volumeKind(info.device(), info.fileSystemType());
        if (!kind)
            continue;
        Volume volume;
        volume.Kind = *kind;
        QString root = info.rootPath();
        // Trailing slashes are chopped but a lone "/" is kept: "/media/usb/" becomes "/media/usb",
        // while "/" stays "/".
        while (root.size() > 1 && root.endsWith(u'/'))
            root.chop(1);
        volume.RootPath = root;
        volume.Label = info.name();
        result << volume;
    }
    sortByRootPath(result);
    return result;
}

} // namespace tesmal
