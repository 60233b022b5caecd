#include "MCPAccessStore.h"

#include "FileError.h"
#include "Files.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

MCPAccessStore::MCPAccessStore(const QString& directory)
    : url(directory + QStringLiteral("/MCP/access.json"))
{
}

std::optional<QByteArray> MCPAccessStore::readCapped(const QString& path, qint64 limit)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        throw FileError(QStringLiteral("open"), errno, path);
    }
    QByteArray data;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            const int code = errno;
            ::close(fd);
            throw FileError(QStringLiteral("read"), code, path);
        }
        if (count == 0)
            break;
        data.append(buffer, count);
        if (data.size() > limit) {
            ::close(fd);
            throw FileError(QStringLiteral("read"), EFBIG, path);
        }
    }
    ::close(fd);
    return data;
}

MCPAccess MCPAccessStore::load() const
{
    const std::optional<QByteArray> bytes = readCapped(url, maximumFileSize);
    if (!bytes)
        return MCPAccess { false, false, QUuid::createUuid() };
    return MCPAccess::decode(*bytes);
}

void MCPAccessStore::save(bool enabled, bool includeAppContent) const
{
    Files::ensureDirectory(QFileInfo(url).path(), true);
    const MCPAccess access { enabled, includeAppContent, QUuid::createUuid() };
    Files::writeAtomically(url, access.encoded());
}

} // namespace zorvik
