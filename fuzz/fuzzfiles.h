#pragma once
// What the file-reading targets share: a program that runs offscreen, one
// temporary folder for the whole run, and a way to put the input on disk.

#include <QApplication>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace tesmal::fuzz {

inline void startApplication(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
}

inline const QTemporaryDir &scratch()
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    return dir;
}

inline QString scratchPath(const QString &relative)
{
    return scratch().filePath(relative);
}

// Writes the bytes as they stand; false when the file system refuses.
inline bool tryPutFile(const QString &path, QByteArrayView bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes.data(), bytes.size()) == bytes.size();
}

// As tryPutFile, for files the run cannot do without: whatever followed a
// failed write would test nothing.
inline void putFile(const QString &path, QByteArrayView bytes)
{
    if (!tryPutFile(path, bytes))
        std::abort();
}

inline QByteArrayView bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size));
}

} // namespace tesmal::fuzz
