#include "MCPClientBeaconStore.h"

#include "Files.h"
#include "Graphemes.h"
#include "MCPAccessStore.h"

#include <QFileInfo>

#include <cmath>

namespace zorvik {

MCPClientBeaconStore::MCPClientBeaconStore(const QString& directory)
    : url(directory + QStringLiteral("/MCP/last-client.json"))
{
}

QString MCPClientBeaconStore::cleanedName(const QString& client)
{
    QString name;
    name.reserve(client.size());
    for (const QChar character : client) {
        switch (character.unicode()) {
        case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
            continue;
        default:
            name.append(character);
        }
    }
    name = Graphemes::prefix(name, clientNameLimit);
    return name.isEmpty() ? QStringLiteral("MCP client") : name;
}

void MCPClientBeaconStore::record(const QString& client, Instant at) const
{
    Files::ensureDirectory(QFileInfo(url).path(), false);
    const MCPClientBeacon beacon { cleanedName(client), std::floor(at) };
    Files::writeAtomically(url, beacon.encoded());
}

std::optional<MCPClientBeacon> MCPClientBeaconStore::load() const
{
    try {
        const std::optional<QByteArray> bytes = Files::readIfExists(url, MCPAccessStore::maximumFileSize);
        if (!bytes)
            return std::nullopt;
        return MCPClientBeacon::decode(*bytes);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace zorvik
