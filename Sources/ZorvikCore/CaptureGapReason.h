#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// Why recording was not running. The stored string and the JSON form are the
/// case name; two reasons are equal when their stored strings are.
class CaptureGapReason {
public:
    enum Value {
        paused,
        stopped,
        permissionMissing,
        sleep,
        displayAsleep,
        screenLocked,
        sessionInactive,
        quit,
        storageError,
        unknown,
    };

    constexpr CaptureGapReason(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "paused", "stopped", "permissionMissing", …
    QString rawValue() const;
    /// Exact, case-sensitive; nothing for any other string (a JSON decode fails on that).
    static std::optional<CaptureGapReason> fromRawValue(const QString& raw);
    /// A stored column text: any text that names no case reads as unknown.
    static CaptureGapReason fromStored(const QString& raw);
    /// Every reason, in declaration order.
    static QList<CaptureGapReason> allCases();

private:
    Value m_value;
};

} // namespace zorvik
