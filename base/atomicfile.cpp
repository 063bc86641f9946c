#include "base/atomicfile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tesmal {

namespace {

constexpr int kSuffixLength = 6;
constexpr char kSuffixAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

WriteFailure failureOf(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: // a file-size limit counts as a full disk for the learner
        return WriteFailure::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
        return WriteFailure::NotWritable;
    default:
        return WriteFailure::Other;
    }
}

bool fail(int code, const QString &path, QString *error, WriteFailure *failure)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(code)));
    if (failure)
        *failure = failureOf(code);
    return false;
}

QByteArray temporaryName(const QByteArray &target)
{
    QByteArray name = target + '.';
    for (int i = 0; i < kSuffixLength; ++i)
        name += kSuffixAlphabet[QRandomGenerator::global()->bounded(int(sizeof(kSuffixAlphabet) - 1))];
    return name;
}

bool isSuffixCharacter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

} // namespace

bool writeFileAtomically(const QString &path, QByteArrayView bytes, QString *error, WriteFailure *failure,
                         DiskSync sync)
{
    if (failure)
        *failure = WriteFailure::None;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    int fd = -1;
    // A name already taken is drawn again; the mode follows the umask, as
    // for any file the learner makes.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = temporaryName(target);
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && errno != EEXIST)
            return fail(errno, path, error, failure);
    }
    if (fd < 0)
        return fail(EEXIST, path, error, failure);

    const char *data = bytes.data();
    qsizetype left = bytes.size();
    int code = 0;
    // A full disk shows as a short write first, then as the error itself.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            code = errno;
            break;
        }
        data += written;
        left -= written;
    }
    if (code == 0 && sync == DiskSync::EachFile && ::fdatasync(fd) != 0)
        code = errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    if (code == 0 && ::rename(temporary.constData(), target.constData()) != 0)
        code = errno;
    if (code != 0) {
        ::unlink(temporary.constData());
        return fail(code, path, error, failure);
    }
    return true;
}

bool isTemporaryNameFor(QStringView name, QStringView target)
{
    if (name.size() != target.size() + 1 + kSuffixLength || !name.startsWith(target)
        || name[target.size()] != u'.')
        return false;
    for (QChar c : name.last(kSuffixLength)) {
        if (!isSuffixCharacter(c))
            return false;
    }
    return true;
}

std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes)
{
    // Opened without waiting: a pipe in the file's place would otherwise
    // hold the program until someone writes to it. A link is not followed:
    // it would show whatever it points at as one of our files.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray bytes;
    bytes.resize(static_cast<qsizetype>(info.st_size));
    qint64 got = 0;
    // A file that grows while it is read is cut at the bound and refused.
    for (;;) {
        if (got == bytes.size()) {
            if (got >= maxBytes + 1)
                break;
            bytes.resize(std::min<qint64>(maxBytes + 1, std::max<qint64>(got * 2, 4096)));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got > maxBytes)
        return std::nullopt;
    bytes.truncate(static_cast<qsizetype>(got));
    return bytes;
}

} // namespace tesmal
