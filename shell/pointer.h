#pragma once

#include <QCursor>
#include <QString>

#include <optional>

namespace tesmal {

struct StorageState;

// A pointer from a ".cur" file, with the hot spot the file gives; no value
// when the file is missing or cannot be read.
std::optional<QCursor> loadPointerFile(const QString &path);

// The hand pointer of clickable labels and buttons, "H_point.cur" of the
// program's folder (never of whatever folder the process was started in).
std::optional<QCursor> loadHandPointer(const StorageState &state);

} // namespace tesmal
