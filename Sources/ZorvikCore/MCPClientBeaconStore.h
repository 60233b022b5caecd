#pragma once

#include "MCPClientBeacon.h"

#include <QString>

#include <optional>

namespace zorvik {

/// The last-client file `<storage root>/MCP/last-client.json`. Each server
/// process replaces it when its client initialises; the app only reads it.
struct MCPClientBeaconStore {
    /// Names are kept to this many characters (grapheme clusters).
    static constexpr qsizetype clientNameLimit = 80;

    /// `directory` is the storage root. Creates nothing.
    explicit MCPClientBeaconStore(const QString& directory);

    QString url;

    /// Writes the client (line breaks removed, cut to 80 characters, "MCP
    /// client" when nothing is left) and the time. Creates the MCP folder
    /// (0700) when missing but leaves an existing one as it is. Throws FileError.
    void record(const QString& client, Instant at) const;
    /// The stored client, or nothing when there is none or it cannot be read.
    std::optional<MCPClientBeacon> load() const;

    /// The name as `record` stores it.
    static QString cleanedName(const QString& client);
};

} // namespace zorvik
