// Capture spans (when recording ran) and the capture coverage built from them.
#include "ActivityStore.h"

#include <sqlite3.h>

#include <cmath>

namespace zorvik {

void ActivityStore::requireCaptureDate(Instant instant) const
{
    requireWritable();
    if (!std::isfinite(instant))
        throw ActivityStoreError::invalidDate();
}

void ActivityStore::beginCaptureSpan(Instant at)
{
    requireCaptureDate(at);
    withDatabase([&](sqlite3* database) {
        if (m_openCaptureSpan)
            return;
        SqliteStatement statement = prepare("INSERT INTO capture_spans (started_at, ended_at) VALUES (?, ?)",
                                            database, "prepare capture span");
        bindDouble(at, 1, statement, database, "bind span start");
        bindDouble(at, 2, statement, database, "bind span end");
        const int step = statement.step();
        if (step != SQLITE_DONE)
            throw databaseError("begin capture span", step);
        m_openCaptureSpan = sqlite3_last_insert_rowid(database);
    });
}

void ActivityStore::extendCaptureSpan(Instant to)
{
    requireCaptureDate(to);
    updateOpenCaptureSpan(to, std::nullopt);
}

void ActivityStore::endCaptureSpan(Instant at, CaptureGapReason reason)
{
    requireCaptureDate(at);
    updateOpenCaptureSpan(at, reason);
}

void ActivityStore::updateOpenCaptureSpan(Instant end, std::optional<CaptureGapReason> reason)
{
    withDatabase([&](sqlite3* database) {
        if (!m_openCaptureSpan)
            return;
        const qint64 id = *m_openCaptureSpan;
        // An end forgets the span even when its update fails: the next begin
        // opens a new row rather than reviving one that may be half written.
        if (reason)
            m_openCaptureSpan.reset();
        SqliteStatement statement =
            prepare("UPDATE capture_spans SET ended_at = max(ended_at, ?), end_reason = ? WHERE id = ?", database,
                    "prepare capture span update");
        bindDouble(end, 1, statement, database, "bind span end");
        if (reason) {
            bind(reason->rawValue(), 2, statement, database);
        } else {
            const int bound = sqlite3_bind_null(statement.get(), 2);
            if (bound != SQLITE_OK)
                throw databaseError("bind open span", bound);
        }
        bindInt64(id, 3, statement, database, "bind span");
        const int step = statement.step();
        if (step != SQLITE_DONE)
            throw databaseError("update capture span", step);
    });
}

QList<CaptureSpan> ActivityStore::captureSpans(const char* sql, const QList<Instant>& bounds, sqlite3* database)
{
    SqliteStatement statement = prepare(sql, database, "prepare capture spans");
    for (int i = 0; i < bounds.size(); ++i)
        bindDouble(bounds[i], i + 1, statement, database, "bind capture range");
    QList<CaptureSpan> spans;
    for (;;) {
        const int step = statement.step();
        if (step == SQLITE_DONE)
            return spans;
        if (step != SQLITE_ROW)
            throw databaseError("read capture spans", step);
        CaptureSpan span { .start = statement.columnDouble(0), .end = statement.columnDouble(1), .endReason = {} };
        if (statement.columnType(2) != SQLITE_NULL)
            span.endReason = CaptureGapReason::fromStored(statement.columnText(2));
        spans.append(span);
    }
}

std::optional<CaptureCoverage> ActivityStore::captureCoverage(Instant from, Instant to, Instant now,
                                                              std::optional<qint64> gapLimit)
{
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(now))
        throw ActivityStoreError::invalidDate();
    return withDatabase([&](sqlite3* database) -> std::optional<CaptureCoverage> {
        if (!hasTable(QStringLiteral("capture_spans"), database))
            return std::nullopt;
        const QList<CaptureSpan> first = captureSpans(
            "SELECT started_at, ended_at, end_reason FROM capture_spans ORDER BY started_at LIMIT 1", {}, database);
        QList<CaptureSpan> spans = captureSpans("SELECT started_at, ended_at, end_reason FROM capture_spans "
                                                "WHERE ended_at < ? ORDER BY ended_at DESC LIMIT 1",
                                                { from }, database);
        spans.append(captureSpans("SELECT started_at, ended_at, end_reason FROM capture_spans "
                                  "WHERE ended_at >= ? AND started_at < ? ORDER BY started_at",
                                  { from, to }, database));
        const std::optional<Instant> firstTracked =
            first.isEmpty() ? std::nullopt : std::optional<Instant>(first.first().start);
        return CaptureCoverage::make(spans, from, to, now, firstTracked, gapLimit);
    });
}

} // namespace zorvik
