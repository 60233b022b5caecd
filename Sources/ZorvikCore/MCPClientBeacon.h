#pragma once

#include "Clock.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace zorvik {

/// The agent client that most recently completed the MCP handshake, and when.
struct MCPClientBeacon {
    QString client;
    /// Whole seconds are all the file keeps.
    Instant connectedAt = 0;

    /// "Claude Code", "Cursor" or "Codex" for names containing claude,
    /// cursor or codex in any letter case (tested in this order); otherwise
    /// the stored name.
    QString displayName() const;

    /// Compact JSON {"client":…,"connectedAt":"yyyy-MM-ddTHH:mm:ssZ"}.
    QByteArray encoded() const;
    /// Both keys required; the date exactly in the whole-second UTC form.
    /// Absent on any failure.
    static std::optional<MCPClientBeacon> decode(const QByteArray& bytes);

    friend bool operator==(const MCPClientBeacon&, const MCPClientBeacon&) = default;
};

} // namespace zorvik
