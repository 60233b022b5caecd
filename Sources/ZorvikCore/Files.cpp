#include "Files.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zorvik::Files {

static QByteArray native(const QString& path) { return path.toLocal8Bit(); }

void ensureDirectory(const QString& path, bool tighten)
{
    if (path.isEmpty())
        throw FileError(QStringLiteral("create directory"), EINVAL, path);
    struct stat info {};
    const QByteArray bytes = native(path);
    if (::stat(bytes.constData(), &info) == 0) {
        if (!S_ISDIR(info.st_mode))
            throw FileError(QStringLiteral("create directory"), ENOTDIR, path);
        if (tighten && (info.st_mode & 07777) != 0700 && ::chmod(bytes.constData(), 0700) != 0)
            throw FileError(QStringLiteral("set directory permissions"), errno, path);
        return;
    }
    const QString parent = QFileInfo(path).path();
    if (!parent.isEmpty() && parent != path)
        ensureDirectory(parent, false);
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        throw FileError(QStringLiteral("create directory"), errno, path);
    // mkdir honours the umask, which can only take bits away; make it exact.
    if (::chmod(bytes.constData(), 0700) != 0)
        throw FileError(QStringLiteral("set directory permissions"), errno, path);
}

static void writeAll(int fd, const QByteArray& data, const QString& path)
{
    const char* cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, cursor, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(QStringLiteral("write file"), errno, path);
        }
        cursor += written;
        left -= written;
    }
}

void writeAtomically(const QString& path, const QByteArray& data)
{
    const QFileInfo target(path);
    const QString folder = target.path();
    ensureDirectory(folder);

    QString temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".")
            + QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp");
        // O_EXCL with mode 0600: the file never exists with wider permissions.
        fd = ::open(native(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST)
            throw FileError(QStringLiteral("create temporary file"), errno, path);
    }
    if (fd < 0)
        throw FileError(QStringLiteral("create temporary file"), EEXIST, path);

    try {
        if (::fchmod(fd, 0600) != 0)
            throw FileError(QStringLiteral("set file permissions"), errno, path);
        writeAll(fd, data, path);
        if (::fsync(fd) != 0)
            throw FileError(QStringLiteral("flush file"), errno, path);
        if (::close(fd) != 0) {
            fd = -1;
            throw FileError(QStringLiteral("close file"), errno, path);
        }
        fd = -1;
        if (::rename(native(temporary).constData(), native(path).constData()) != 0)
            throw FileError(QStringLiteral("replace file"), errno, path);
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(native(temporary).constData());
        throw;
    }

    const int dirfd = ::open(native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirfd >= 0) {
        ::fsync(dirfd);
        ::close(dirfd);
    }
}

namespace {

/// The error for a path that exists but is not a regular file.
int notRegularFileCode(mode_t mode)
{
    return S_ISDIR(mode) ? EISDIR : EINVAL;
}

} // namespace

std::optional<QByteArray> readIfExists(const QString& path, qint64 limit)
{
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer. It has no
    // effect on regular files, the only kind read past the fstat below.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(QStringLiteral("open file"), errno, path);
    }
    const auto fail = [&](const char* operation, int code) {
        ::close(fd);
        throw FileError(QString::fromLatin1(operation), code, path);
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail("read file", errno);
    if (!S_ISREG(info.st_mode))
        fail("open file", notRegularFileCode(info.st_mode));
    if (limit >= 0 && info.st_size > limit)
        fail("read file", EFBIG);

    QByteArray result;
    if (limit >= 0 && info.st_size > 0)
        result.reserve(qsizetype(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            fail("read file", errno);
        }
        if (got == 0)
            break;
        // The file may grow while it is read.
        if (limit >= 0 && result.size() + got > limit)
            fail("read file", EFBIG);
        result.append(buffer, got);
    }
    ::close(fd);
    return result;
}

void requireRegularFileIfExists(const QString& path)
{
    struct stat info {};
    if (::stat(native(path).constData(), &info) != 0) {
        if (errno == ENOENT)
            return;
        throw FileError(QStringLiteral("inspect file"), errno, path);
    }
    if (!S_ISREG(info.st_mode))
        throw FileError(QStringLiteral("open file"), notRegularFileCode(info.st_mode), path);
}

void removeIfExists(const QString& path)
{
    if (::unlink(native(path).constData()) != 0 && errno != ENOENT)
        throw FileError(QStringLiteral("remove file"), errno, path);
}

bool isSafeFileName(const QString& name)
{
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

QString childPath(const QString& folder, const QString& name)
{
    if (!isSafeFileName(name))
        throw FileError(QStringLiteral("invalid file name"), EINVAL, name);
    return folder + QLatin1Char('/') + name;
}

} // namespace zorvik::Files
