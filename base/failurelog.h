#pragma once

#include <QString>

namespace tesmal {

// What stands in the way of reading `path`, in a few words for the teacher:
// missing, a symbolic link, not a regular file, not readable, too large.
// Empty when nothing is visibly wrong with it.
QString describeFileProblem(const QString &path, qint64 maxBytes = -1);

// The teacher's trace of what went wrong: every failure a learner was told
// about and every course file that could not be read, one line each, on
// standard error and appended to a log file. The file is kept under its
// limit by starting afresh and keeping the previous one as "<name>.1".
class FailureLog final
{
public:
    static constexpr qint64 kDefaultByteLimit = 256 * 1024;

    // An empty path writes to standard error only.
    FailureLog(QString program, QString path, qint64 byteLimit = kDefaultByteLimit);

    // One line: local time, program, file, reason.
    void record(const QString &file, const QString &reason);

    const QString &path() const { return path_; }

    // "tesmal/tesmal.log" in the XDG state folder ($XDG_STATE_HOME, or
    // ~/.local/state); empty when there is no home folder.
    static QString standardPath();

private:
    bool append(const QByteArray &line);

    QString program_;
    QString path_;
    qint64 byteLimit_;
    bool toldUnwritable_ = false;
};

} // namespace tesmal
