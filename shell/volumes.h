#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tesmal {

// What kind of drive a volume lives on, for the media searches.
enum class VolumeKind { Optical, Removable };

struct Volume
{
    QString RootPath;              // where the volume is mounted, no trailing separator
    VolumeKind Kind = VolumeKind::Removable;
    std::optional<QString> Label;  // no value when the label could not be read (no disc)
};

// The mounted optical and removable volumes, ordered by mount path so that
// two searches over the same drives examine them in the same order.
class Volumes
{
public:
    virtual ~Volumes() = default;
    virtual QList<Volume> list() = 0;
};

// The volumes this machine has mounted. Optical: a /dev/sr* device or an
// iso9660/udf file system (disc images count). Removable: the disk's
// /sys/block/<disk>/removable says 1 (USB sticks, card readers).
class SystemVolumes final : public Volumes
{
public:
    QList<Volume> list() override;
};

// Sorts by mount path; shared by every implementation.
void sortByRootPath(QList<Volume> &volumes);

// The kind of a mounted device, or none when it is neither optical nor
// removable. `blockFolder` is where the kernel lists block devices.
std::optional<VolumeKind> volumeKind(const QByteArray &device, const QByteArray &fileSystem,
                                     const QString &blockFolder = QStringLiteral("/sys/class/block"));

} // namespace tesmal
