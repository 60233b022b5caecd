#include "MCPAccessStore.h"

#include "FileError.h"
#include "Files.h"

#include <QFileInfo>

namespace zorvik {

MCPAccessStore::MCPAccessStore(const QString& directory)
    : url(directory + QStringLiteral("/MCP/access.json"))
{
}

MCPAccess MCPAccessStore::load() const
{
    const std::optional<QByteArray> bytes = Files::readIfExists(url, maximumFileSize);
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
