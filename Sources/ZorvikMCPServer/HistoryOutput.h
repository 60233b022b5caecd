#pragma once

#include "AIHistoryRecord.h"
#include "CaptureCoverage.h"
#include "OrderedJsonWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zorvik {

/// The recording gaps of a requested range, as list and search show them.
struct CaptureOutput {
    struct Gap {
        QString start;
        QString end;
        QString reason;
    };

    std::optional<QString> untrackedBefore;
    QList<Gap> gaps;
    bool gapsTruncated = false;
    QString notice;

    explicit CaptureOutput(const CaptureCoverage& coverage);
    void write(OrderedJsonWriter& writer) const;
};

/// The output of the list, search and get tools.
struct HistoryOutput {
    QList<AIHistoryRecord> records;
    std::optional<QString> nextCursor;
    bool includeAppContent = false;
    std::optional<CaptureOutput> capture;
    qint64 historyRevision = 0;
    QString sourceNotice;

    /// Compact JSON, members in the order above.
    QByteArray encoded() const;

    /// One record with its members in the record's own order.
    static void writeRecord(OrderedJsonWriter& writer, const AIHistoryRecord& record);
    /// A JSON array of records.
    static QByteArray encodedRecords(const QList<AIHistoryRecord>& records);
};

} // namespace zorvik
