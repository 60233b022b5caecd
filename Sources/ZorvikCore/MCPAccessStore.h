#pragma once

#include "MCPAccess.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvik {

/// The access file `<storage root>/MCP/access.json`. The app is its only
/// writer; every server process reads it on each tool call. A plain value
/// without cache or open handle: every operation touches the file anew.
struct MCPAccessStore {
    /// Larger files are refused as unreadable; a real one is under 100 bytes.
    static constexpr qint64 maximumFileSize = 64 * 1024;

    /// `directory` is the storage root. Creates nothing.
    explicit MCPAccessStore(const QString& directory);

    /// The file's path.
    QString url;

    /// The stored access. A missing file reads as access off with a fresh
    /// random revision (nothing is written). Any other read failure, a file
    /// over the size cap or anything but a regular file included, throws
    /// FileError; a malformed document
    /// throws JsonDecodeError.
    MCPAccess load() const;
    /// Tightens the MCP folder to 0700 (creating it when missing) and replaces
    /// the file atomically (0600 before any byte) with a new revision.
    /// Throws FileError.
    void save(bool enabled, bool includeAppContent) const;
};

} // namespace zorvik
