#include "HistoryQueryService.h"

#include "AIError.h"
#include "Graphemes.h"
#include "Prompts/PromptCatalog.h"
#include "RecordList.h"

#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

[[noreturn]] void invalid() { throw AIError(AIError::Case::invalidConfiguration); }

/// Days from 1970-01-01 to a proleptic Gregorian date.
qint64 daysFromCivil(qint64 year, qint64 month, qint64 day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool isLeapYear(qint64 year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

qint64 daysInMonth(qint64 year, qint64 month)
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

/// A strict reader of "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±HH:MM)".
class DateReader {
public:
    DateReader(const QString& text, bool fractionRequired) : m_text(text), m_fractionRequired(fractionRequired) {}

    std::optional<Instant> read()
    {
        qint64 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        if (!number(4, year) || !literal(u'-') || !number(2, month) || !literal(u'-') || !number(2, day)
            || !literal(u'T') || !number(2, hour) || !literal(u':') || !number(2, minute) || !literal(u':')
            || !number(2, second))
            return std::nullopt;
        if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23
            || minute > 59 || second > 59)
            return std::nullopt;

        double fraction = 0;
        if (m_fractionRequired) {
            if (!literal(u'.'))
                return std::nullopt;
            double scale = 0.1;
            qsizetype digits = 0;
            while (m_position < m_text.size() && m_text.at(m_position).isDigit()
                   && m_text.at(m_position).unicode() < 128) {
                fraction += scale * (m_text.at(m_position).unicode() - u'0');
                scale /= 10;
                ++m_position;
                ++digits;
            }
            if (digits == 0)
                return std::nullopt;
        }

        qint64 offset = 0;
        if (literal(u'Z')) {
            offset = 0;
        } else {
            const bool plus = literal(u'+');
            if (!plus && !literal(u'-'))
                return std::nullopt;
            qint64 offsetHours = 0, offsetMinutes = 0;
            if (!number(2, offsetHours) || !literal(u':') || !number(2, offsetMinutes) || offsetHours > 23
                || offsetMinutes > 59)
                return std::nullopt;
            offset = (offsetHours * 3600 + offsetMinutes * 60) * (plus ? 1 : -1);
        }
        if (m_position != m_text.size())
            return std::nullopt;

        const qint64 whole = daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - offset;
        return double(whole) + fraction;
    }

private:
    bool literal(char16_t c)
    {
        if (m_position < m_text.size() && m_text.at(m_position) == QChar(c)) {
            ++m_position;
            return true;
        }
        return false;
    }

    /// Exactly `width` ASCII digits.
    bool number(int width, qint64& value)
    {
        value = 0;
        for (int i = 0; i < width; ++i, ++m_position) {
            if (m_position >= m_text.size())
                return false;
            const char16_t c = m_text.at(m_position).unicode();
            if (c < u'0' || c > u'9')
                return false;
            value = value * 10 + (c - u'0');
        }
        return true;
    }

    const QString& m_text;
    const bool m_fractionRequired;
    qsizetype m_position = 0;
};

} // namespace

HistoryQueryService::HistoryQueryService(std::shared_ptr<ActivityStore> store, Instant from, Instant to,
                                         bool includeContent, std::optional<bool> includeAppshots, qint64 revision,
                                         std::optional<Instant> notBefore, std::optional<double> maximumRange,
                                         RedactionOptions masking, std::shared_ptr<Clock> clock)
    : m_store(std::move(store))
    , m_from(from)
    , m_to(to)
    , m_includeContent(includeContent)
    , m_includeAppshots(includeAppshots.value_or(includeContent))
    , m_revision(revision)
    , m_notBefore(notBefore)
    , m_masking(masking)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    if (!std::isfinite(from) || !std::isfinite(to))
        invalid();
    if (notBefore && !std::isfinite(*notBefore))
        invalid();
    if (!(from < to))
        invalid();
    // Written so that a NaN limit fails as well.
    if (maximumRange && !(to - from <= *maximumRange))
        invalid();
}

QString HistoryQueryService::scopeDescription()
{
    return PromptCatalog::Cloud::historyScope(m_from, m_to, m_clock->now(), m_includeContent);
}

AIHistoryPage HistoryQueryService::list(const std::optional<QString>& start, const std::optional<QString>& end,
                                        const std::optional<QString>& cursor, qint64 limit,
                                        const CancellationToken& cancellation)
{
    std::lock_guard guard(m_mutex);
    return page(std::nullopt, start, end, std::nullopt, cursor, limit, cancellation);
}

AIHistoryPage HistoryQueryService::search(const QString& query, const std::optional<QString>& start,
                                          const std::optional<QString>& end, const std::optional<QString>& app,
                                          const std::optional<QString>& cursor, qint64 limit,
                                          const CancellationToken& cancellation)
{
    std::lock_guard guard(m_mutex);
    // Refused before the gate: a blank or over-long query costs no operation.
    if (Graphemes::isBlank(query) || Graphemes::exceeds(query, maximumQueryLength))
        invalid();
    return page(query, start, end, app, cursor, limit, cancellation);
}

AIHistoryPage HistoryQueryService::page(const std::optional<QString>& query, const std::optional<QString>& start,
                                        const std::optional<QString>& end, const std::optional<QString>& app,
                                        const std::optional<QString>& cursor, qint64 limit,
                                        const CancellationToken& cancellation)
{
    beginTool(cancellation);

    const Instant lower = start ? parseDate(*start) : m_from;
    const Instant upper = end ? parseDate(*end) : m_to;
    if (lower < m_from || upper > m_to || !(lower < upper) || limit < 1 || limit > maximumPageSize)
        invalid();
    if (cursor && Graphemes::exceeds(*cursor, maximumCursorLength))
        invalid();
    if (app && Graphemes::exceeds(*app, maximumApplicationLength))
        invalid();
    const std::optional<QString> application = app && !app->isEmpty() ? app : std::nullopt;

    const ActivityPage result = m_store->activityPage(lower, upper, cursor, limit, query, application,
                                                      m_includeContent, m_includeAppshots, m_notBefore, cancellation);
    AIHistoryPage records;
    records.records.reserve(result.events().size());
    for (const ActivityEvent& event : result.events())
        records.records.append(record(event, pageContentLimit));
    records.nextCursor = result.nextCursor();

    registerRecords(records.records, cancellation);
    return records;
}

QList<AIHistoryRecord> HistoryQueryService::get(const QStringList& ids, const CancellationToken& cancellation)
{
    std::lock_guard guard(m_mutex);
    beginTool(cancellation);

    if (ids.isEmpty() || ids.size() > maximumIDCount)
        invalid();
    for (const QString& id : ids) {
        if (Graphemes::exceeds(id, maximumIDLength))
            invalid();
    }

    QStringList sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());

    QList<AIHistoryRecord> records;
    for (const QString& id : sorted) {
        const std::optional<ActivityEvent> event = m_store->event(id);
        if (!event || !inRange(event->occurredAt))
            continue;
        records.append(record(*event, detailContentLimit));
    }

    registerRecords(records, cancellation);
    return records;
}

QSet<QString> HistoryQueryService::seenEventIDs()
{
    std::lock_guard guard(m_mutex);
    return m_seen;
}

QList<AgentDocument> HistoryQueryService::readAgentDocuments(const CancellationToken& cancellation)
{
    std::lock_guard guard(m_mutex);
    cancellation.check();
    return m_store->agentDocuments();
}

AgentDocument HistoryQueryService::updateAgentDocument(AgentDocumentKind kind, const QString& content,
                                                       qint64 expectedRevision, const CancellationToken& cancellation)
{
    std::lock_guard guard(m_mutex);
    cancellation.check();
    return m_store->updateAgentDocument(kind, content, expectedRevision);
}

qint64 HistoryQueryService::remainingBytes() const
{
    std::lock_guard guard(m_mutex);
    return m_remainingBytes;
}

qint64 HistoryQueryService::calls() const
{
    std::lock_guard guard(m_mutex);
    return m_calls;
}

Instant HistoryQueryService::parseDate(const QString& text)
{
    if (const std::optional<Instant> instant = DateReader(text, false).read())
        return *instant;
    if (const std::optional<Instant> instant = DateReader(text, true).read())
        return *instant;
    invalid();
}

void HistoryQueryService::beginTool(const CancellationToken& cancellation)
{
    cancellation.check();
    if (m_store->historyRevision() != m_revision)
        throw AIError(AIError::Case::historyChanged);
    ++m_calls;
    if (m_calls > maximumOperations)
        throw AIError(AIError::Case::contextLimit);
    if (m_remainingBytes <= 0)
        throw AIError(AIError::Case::contextLimit);
}

void HistoryQueryService::registerRecords(const QList<AIHistoryRecord>& records,
                                          const CancellationToken& cancellation)
{
    cancellation.check();
    // A deletion after the gate (on the app's store queue) is caught here.
    if (m_store->historyRevision() != m_revision)
        throw AIError(AIError::Case::historyChanged);
    const qint64 size = QJsonDocument(RecordList::toJson(records)).toJson(QJsonDocument::Compact).size();
    if (size > m_remainingBytes)
        throw AIError(AIError::Case::contextLimit);
    m_remainingBytes -= size;
    for (const AIHistoryRecord& record : records)
        m_seen.insert(record.id);
}

AIHistoryRecord HistoryQueryService::record(const ActivityEvent& event, qint64 contentLimit) const
{
    return AIHistoryRecord(event, m_includeContent, m_includeAppshots, contentLimit, m_masking);
}

bool HistoryQueryService::inRange(Instant occurredAt) const
{
    if (occurredAt < m_from || !(occurredAt < m_to))
        return false;
    return !(m_notBefore && occurredAt < *m_notBefore);
}

} // namespace zorvik
