/*
 * Keeps the failure log. Each record goes to standard error and is appended as one UTF-8 line to a
 * file under the XDG state folder. When the file would pass its byte limit, it is first moved to a
 * single ".1" copy. describeFileProblem gives a short reason why a path cannot be read as a data
 * file.
 */
#include "base/failurelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace tesmal {

QString describeFileProblem(const QString &path, qint64 maxBytes)
{
    const QFileInfo info(path);
    // Checked first: exists() follows links, so a dangling link would otherwise read as missing.
    if (info.isSymLink())
        return u"is a symbolic link"_s;
    if (!info.exists())
        return u"does not exist"_s;
    if (!info.isFile())
        return u"is not a regular file"_s;
    if (!info.isReadable())
        return u"is not readable (permission denied)"_s;
    // A negative maxBytes skips the size check.
    if (maxBytes >= 0 && info.size() > maxBytes)
        return u"is larger than %1 bytes"_s.arg(maxBytes);
    // Empty when no reason is found.
    return {};
}

FailureLog::FailureLog(QString program, QString path, qint64 byteLimit)
    : program_(std::move(program)), path_(std::move(path)), byteLimit_(byteLimit)
{
}

QString FailureLog::standardPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG_STATE_HOME counts only as an absolute path; a relative one is ignored.
    if (!QDir::isAbsolutePath(state)) {
        const QString home = qEnvironmentVariable("HOME");
        // An empty path makes record() write to standard error only.
        if (!QDir::isAbsolutePath(home))
            return {};
        state = home + u"/.local/state"_s;
    }
    // Example: with HOME=/h/u and no XDG_STATE_HOME, the path is
    // /h/u/.local/state/tesmal/tesmal.log.
    return QDir::cleanPath(state + u"/tesmal/tesmal.log"_s);
}

void FailureLog::record(const QString &file, const QString &reason)
{
    const QString text = u"%1 %2: %3: %4"_s.arg(QDateTime::currentDateTime().toString(Qt::ISODate), program_,
                                                 QDir::toNativeSeparators(file), reason);
    const QByteArray line = text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (path_.isEmpty() || append(line))
        return;
    // The warning is printed at most once for each log object.
    if (!toldUnwritable_) {
        toldUnwritable_ = true;
        std::fprintf(stderr, "%s: the failure log %s cannot be written\n", qPrintable(program_),
                     qPrintable(QDir::toNativeSeparators(path_)));
    }
}

bool FailureLog::append(const QByteArray &line)
{
    const QFileInfo info(path_);
    // The lines name learners' folders: a folder made here is the owner's alone.
    if (!QFileInfo::exists(info.path())) {
        if (!QDir().mkpath(info.path()))
            return false;
        // mkpath may make several folders; only the last one is restricted.
        QFile::setPermissions(info.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Never write through a link or into something else that took its name.
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    // Example: with a limit of 1000, a 990-byte file and a 20-byte line, the file becomes ".1" and
    // the line starts a new file.
    if (info.exists() && info.size() + line.size() > byteLimit_) {
        const QString previous = path_ + u".1"_s;
        const QFileInfo old(previous);
        if (old.isSymLink() || (old.exists() && !old.isFile()))
            return false;
        // Removing the old copy first keeps at most one earlier log.
        QFile::remove(previous);
        if (!QFile::rename(path_, previous))
            return false;
    }
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    // True only when the whole line was written and flushed.
    return file.write(line) == line.size() && file.flush();
}

} // namespace tesmal
