#pragma once

#include <QByteArray>
#include <QUuid>

namespace zorvik {

/// The agent-access switch as the app saved it. `revision` changes on every
/// save, so a reader can tell that the user touched the setting in between
/// even when both switches read the same. Nothing validates the combination:
/// `includeAppContent` with `enabled` off is a normal state, and every reader
/// treats access as off whenever `enabled` is false.
struct MCPAccess {
    bool enabled = false;
    bool includeAppContent = false;
    QUuid revision;

    /// Compact JSON, keys "enabled", "includeAppContent", "revision" in this
    /// order, the revision in upper case.
    QByteArray encoded() const;
    /// All three keys required (any order, other keys ignored), the revision
    /// a canonical 36-character UUID in either case. Throws JsonDecodeError.
    static MCPAccess decode(const QByteArray& bytes);

    friend bool operator==(const MCPAccess&, const MCPAccess&) = default;
};

} // namespace zorvik
