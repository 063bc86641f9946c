#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tesmal {

// Why a file could not be written, in the terms the learner is told.
enum class WriteFailure {
    None,
    NoSpace,     // the disk (or the learner's quota) is full
    NotWritable, // the folder refuses files, is read-only, or is gone
    Other,
};

// Whether a replace waits until its data is on the disk. A copy of many
// files waits once, for the whole file system, at its end.
enum class DiskSync { EachFile, Later };

// Replaces the file at `path` with `bytes` in one step: the data is written
// beside it, as `path` + "." + six letters or digits, and renamed over it, so
// a crash or a full disk leaves either the old file or the new one, never
// half of one. The new file gets the mode any save there would (0666 less
// the umask). Returns false with a reason in `error` (and its kind in
// `failure`) when the file could not be replaced.
bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *error = nullptr,
                         WriteFailure *failure = nullptr, DiskSync sync = DiskSync::EachFile);

// True when `name` is what writeFileAtomically names its file in progress
// for a file called `target`: the target's name, a dot, six letters or digits.
bool isTemporaryNameFor(QStringView name, QStringView target);

// The whole of a regular file, read without waiting on a pipe or device that
// stands in its place. No value when it is missing, a symbolic link, not a
// regular file, unreadable, or longer than `maxBytes`.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes);

} // namespace tesmal
