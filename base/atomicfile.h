#pragma once

#include <QByteArray>
#include <QString>

namespace tesmal {

// Replaces the file at `path` with `bytes` in one step: the data is written
// beside it and renamed over it, so a crash or a full disk leaves either the
// old file or the new one, never half of one. Returns false with a reason in
// `error` when the file could not be replaced.
bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *error = nullptr);

} // namespace tesmal
