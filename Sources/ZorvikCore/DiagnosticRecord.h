#pragma once

#include "Clock.h"
#include "DiagnosticFailure.h"
#include "DiagnosticOperation.h"
#include "DiagnosticOutcome.h"

#include <QByteArray>
#include <QJsonObject>
#include <QUuid>

#include <optional>

namespace zorvik {

/// One diagnostic log entry (DiagnosticLog::Record). Built only from
/// enumerations, numbers, one identifier and one flag: there is no free text.
struct DiagnosticRecord {
    Instant timestamp = 0;
    DiagnosticOperation operation = DiagnosticOperation::appStartup;
    DiagnosticOutcome outcome = DiagnosticOutcome::started;
    std::optional<QUuid> operationID;
    std::optional<qint64> durationMS;
    std::optional<qint64> count;
    std::optional<bool> flag;
    std::optional<DiagnosticFailure> failure;

    bool operator==(const DiagnosticRecord& other) const = default;

    /// The timestamp is written in whole seconds (truncated), ISO 8601 UTC with Z.
    QJsonObject toJson() const;
    /// Requires "timestamp" (exactly yyyy-MM-ddTHH:mm:ssZ), "operation" and
    /// "outcome"; unknown keys are ignored. Throws JsonDecodeError.
    static DiagnosticRecord fromJson(const QJsonObject& object);

    /// Compact JSON with sorted keys, followed by one line feed.
    QByteArray line() const;

    static QString timestampText(Instant timestamp);
    static std::optional<Instant> parseTimestamp(const QString& text);
    static QString idText(const QUuid& id);
};

} // namespace zorvik
