#pragma once

#include "DiagnosticRecord.h"
#include "DiagnosticSummary.h"

#include <QByteArray>

#include <vector>

namespace zorvik {

/// The diagnostics export document (DiagnosticLog::Export).
struct DiagnosticExport {
    qint64 formatVersion = 1;
    Instant generatedAt = 0;
    DiagnosticSummary summary;
    std::vector<DiagnosticRecord> records; // oldest first

    QJsonObject toJson() const;
    /// Pretty-printed, sorted keys, no trailing line feed.
    QByteArray encoded() const;
};

} // namespace zorvik
