#include "MCPHistoryTools.h"

#include "ActivityStore.h"
#include "AIError.h"
#include "HistoryOutput.h"
#include "HistoryQueryService.h"
#include "Json.h"
#include "MCPToolArguments.h"
#include "OrderedJsonWriter.h"
#include "Prompts/MCPPrompts.h"
#include "ToolFailure.h"

#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>

namespace zorvik {

namespace {

const QString statusTool = QStringLiteral("zorvik_status");
const QString listTool = QStringLiteral("zorvik_list_activity");
const QString searchTool = QStringLiteral("zorvik_search_activity");
const QString getTool = QStringLiteral("zorvik_get_activity");
const QString appshotTool = QStringLiteral("zorvik_get_appshot");

QSet<QString> allowedMembers(const QString& tool)
{
    if (tool == listTool)
        return { QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("cursor"), QStringLiteral("limit") };
    if (tool == searchTool)
        return { QStringLiteral("start"), QStringLiteral("end"), QStringLiteral("query"), QStringLiteral("app"),
                 QStringLiteral("cursor"), QStringLiteral("limit") };
    if (tool == getTool)
        return { QStringLiteral("ids") };
    if (tool == appshotTool)
        return { QStringLiteral("id") };
    return {};
}

} // namespace

MCPHistoryTools::MCPHistoryTools(QString databasePath, MCPAccessStore accessStore,
                                 std::optional<MaskingSettingsStore> maskingStore, std::shared_ptr<Clock> now,
                                 HistoryQueryFactory queries)
    : m_databasePath(std::move(databasePath)),
      m_accessStore(std::move(accessStore)),
      m_maskingStore(std::move(maskingStore)),
      m_now(now ? std::move(now) : Clock::system()),
      m_queries(queries ? std::move(queries) : HistoryQueryFactory(&MCPHistoryTools::makeQueryService))
{
}

std::unique_ptr<AIHistoryQuerying> MCPHistoryTools::makeQueryService(const HistoryQueryRequest& request)
{
    return std::make_unique<HistoryQueryService>(request.store, request.from, request.to, request.includeContent,
                                                 request.includeAppshots, request.revision, request.notBefore,
                                                 request.maximumRange, request.masking);
}

MCPToolResult MCPHistoryTools::call(const QString& name, const std::optional<QJsonObject>& arguments,
                                    const CancellationToken& cancellation) const
{
    try {
        return run(name, MCPToolArguments(arguments.value_or(QJsonObject())), cancellation);
    } catch (const ToolFailure& failure) {
        return MCPToolResult::failure(failure.message());
    } catch (const CancellationError&) {
        return MCPToolResult::failure(MCPPrompts::cancelled);
    } catch (const ActivityStoreError& error) {
        return MCPToolResult::failure(error.errorCase() == ActivityStoreError::Case::invalidCursor
                                          ? MCPPrompts::invalidCursor
                                          : MCPPrompts::requestFailed);
    } catch (const AIError& error) {
        switch (error.errorCase()) {
        case AIError::Case::invalidConfiguration: return MCPToolResult::failure(MCPPrompts::invalidArguments);
        case AIError::Case::contextLimit: return MCPToolResult::failure(MCPPrompts::contextLimit);
        case AIError::Case::historyChanged: return MCPToolResult::failure(MCPPrompts::historyChanged);
        default: return MCPToolResult::failure(MCPPrompts::requestFailed);
        }
    } catch (...) {
        return MCPToolResult::failure(MCPPrompts::requestFailed);
    }
}

MCPToolResult MCPHistoryTools::run(const QString& name, const MCPToolArguments& arguments,
                                   const CancellationToken& cancellation) const
{
    cancellation.check();
    const QJsonArray& catalog = tools();
    const bool known = std::any_of(catalog.begin(), catalog.end(), [&](const QJsonValue& tool) {
        return tool.toObject().value(QStringLiteral("name")).toString() == name;
    });
    if (!known)
        throw ToolFailure(MCPPrompts::unknownTool);

    MCPAccess access;
    try {
        access = m_accessStore.load();
    } catch (...) {
        throw ToolFailure(MCPPrompts::unreadableAccess);
    }
    const Instant instant = m_now->now();

    if (name == statusTool) {
        if (!arguments.members().isEmpty())
            throw ToolFailure(MCPPrompts::unexpectedArguments);
        return status(access, instant);
    }
    if (!access.enabled)
        throw ToolFailure(MCPPrompts::accessDisabled);
    const RedactionOptions masking = m_maskingStore ? m_maskingStore->load() : RedactionOptions::secrets;
    const QSet<QString> allowed = allowedMembers(name);
    for (auto member = arguments.members().constBegin(); member != arguments.members().constEnd(); ++member) {
        if (!allowed.contains(member.key()))
            throw ToolFailure(MCPPrompts::unexpectedArguments);
    }

    if (name == listTool || name == searchTool)
        return rangeQuery(name == searchTool, arguments, access, masking, instant, cancellation);
    if (name == getTool)
        return getActivity(arguments, access, masking, instant, cancellation);
    return appshot(arguments, access, masking, instant, cancellation);
}

MCPToolResult MCPHistoryTools::status(const MCPAccess& access, Instant instant) const
{
    OrderedJsonWriter writer;
    writer.beginObject()
        .key(QStringLiteral("enabled")).value(access.enabled)
        .key(QStringLiteral("includeAppContent")).value(access.enabled && access.includeAppContent)
        .key(QStringLiteral("databaseAvailable")).value(QFileInfo::exists(m_databasePath))
        .key(QStringLiteral("currentTime")).value(Json::iso8601(instant, true))
        .key(QStringLiteral("timeZone")).value(QString::fromUtf8(QTimeZone::systemTimeZoneId()))
        .key(QStringLiteral("transport")).value(QStringLiteral("stdio"))
        .key(QStringLiteral("readOnly")).value(true)
        .key(QStringLiteral("retentionPolicy")).value(QStringLiteral("untilDeleted"))
        .key(QStringLiteral("retentionDays")).null()
        .key(QStringLiteral("earliestAllowedTime")).null()
        .endObject();
    return result(writer.text());
}

std::shared_ptr<ActivityStore> MCPHistoryTools::openStore() const
{
    try {
        return std::make_shared<ActivityStore>(QUrl::fromLocalFile(m_databasePath), ActivityStore::AccessMode::readOnly);
    } catch (...) {
        throw ToolFailure(MCPPrompts::unavailableHistory);
    }
}

MCPToolResult MCPHistoryTools::rangeQuery(bool search, const MCPToolArguments& arguments, const MCPAccess& access,
                                          const RedactionOptions& masking, Instant instant,
                                          const CancellationToken& cancellation) const
{
    const Instant start = parseDate(*arguments.string(QStringLiteral("start"), true, 64));
    const Instant end = parseDate(*arguments.string(QStringLiteral("end"), true, 64));
    if (!(start < end) || (!search && end - start > maximumListRange))
        throw ToolFailure(MCPPrompts::invalidRange);

    const std::shared_ptr<ActivityStore> store = openStore();
    if (search && end - start > maximumListRange && !store->searchIndexIsReady())
        throw ToolFailure(MCPPrompts::searchIndexPending);
    const qint64 revision = store->historyRevision();

    std::optional<CaptureOutput> capture;
    if (!arguments.string(QStringLiteral("cursor"), false, 4096)) {
        if (const std::optional<CaptureCoverage> coverage
            = store->captureCoverage(start, end, instant, CaptureCoverage::maximumGaps))
            capture.emplace(*coverage);
    }

    HistoryQueryRequest request;
    request.store = store;
    request.from = start;
    request.to = end;
    request.includeContent = access.includeAppContent;
    request.includeAppshots = true;
    request.revision = revision;
    request.maximumRange = search ? std::nullopt : std::optional<double>(maximumListRange);
    request.masking = masking;
    const std::unique_ptr<AIHistoryQuerying> service = m_queries(request);

    AIHistoryPage page;
    if (search) {
        const QString query = *arguments.string(QStringLiteral("query"), true, 300);
        const std::optional<QString> app = arguments.string(QStringLiteral("app"), false, 200);
        const std::optional<QString> cursor = arguments.string(QStringLiteral("cursor"), false, 4096);
        const qint64 limit = arguments.limit();
        page = service->search(query, std::nullopt, std::nullopt, app, cursor, limit, cancellation);
    } else {
        const std::optional<QString> cursor = arguments.string(QStringLiteral("cursor"), false, 4096);
        const qint64 limit = arguments.limit();
        page = service->list(std::nullopt, std::nullopt, cursor, limit, cancellation);
    }

    cancellation.check();
    HistoryOutput output;
    output.records = std::move(page.records);
    output.nextCursor = std::move(page.nextCursor);
    output.includeAppContent = access.includeAppContent;
    output.capture = std::move(capture);
    output.historyRevision = revision;
    output.sourceNotice = MCPPrompts::sourceNotice;
    MCPToolResult answer = result(output.encoded());
    cancellation.check();
    completionCheck(access, *store, revision);
    return answer;
}

MCPToolResult MCPHistoryTools::getActivity(const MCPToolArguments& arguments, const MCPAccess& access,
                                           const RedactionOptions& masking, Instant instant,
                                           const CancellationToken& cancellation) const
{
    const std::shared_ptr<ActivityStore> store = openStore();
    const qint64 revision = store->historyRevision();
    QStringList ids = arguments.ids();
    ids.sort();
    ids.removeDuplicates();

    QList<AIHistoryRecord> records;
    for (const QString& id : ids) {
        const std::optional<ActivityEvent> event = store->event(id);
        if (!event || !(event->occurredAt < instant + 1))
            continue;
        records.append(AIHistoryRecord(*event, access.includeAppContent, true, 3000, masking));
    }
    if (HistoryOutput::encodedRecords(records).size() > maximumRecordBytes)
        throw AIError(AIError::Case::contextLimit);

    cancellation.check();
    HistoryOutput output;
    output.records = std::move(records);
    output.includeAppContent = access.includeAppContent;
    output.historyRevision = revision;
    output.sourceNotice = MCPPrompts::sourceNotice;
    MCPToolResult answer = result(output.encoded());
    cancellation.check();
    completionCheck(access, *store, revision);
    return answer;
}

void MCPHistoryTools::completionCheck(const MCPAccess& access, ActivityStore& store, qint64 revision) const
{
    MCPAccess current;
    try {
        current = m_accessStore.load();
    } catch (...) {
        throw ToolFailure(MCPPrompts::requestFailed);
    }
    if (!current.enabled || current.includeAppContent != access.includeAppContent
        || current.revision != access.revision)
        throw ToolFailure(MCPPrompts::accessChanged);
    if (store.historyRevision() != revision)
        throw AIError(AIError::Case::historyChanged);
}

MCPToolResult MCPHistoryTools::result(const QByteArray& json)
{
    if (json.size() > maximumResultBytes)
        throw AIError(AIError::Case::contextLimit);
    return MCPToolResult::success(json);
}

Instant MCPHistoryTools::parseDate(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,9}))?(Z|[+-][0-9]{2}:[0-9]{2})\\z"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        throw ToolFailure(MCPPrompts::invalidDate);
    const int year = match.captured(1).toInt();
    const int month = match.captured(2).toInt();
    const int day = match.captured(3).toInt();
    const int hour = match.captured(4).toInt();
    const int minute = match.captured(5).toInt();
    const int second = match.captured(6).toInt();
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        throw ToolFailure(MCPPrompts::invalidCalendarDate);
    const QDate date(year, month, day);
    if (!date.isValid() || date.year() != year || date.month() != month || date.day() != day)
        throw ToolFailure(MCPPrompts::invalidCalendarDate);

    double offset = 0;
    const QString zone = match.captured(8);
    if (zone != QStringLiteral("Z")) {
        const int offsetHours = zone.mid(1, 2).toInt();
        const int offsetMinutes = zone.mid(4, 2).toInt();
        if (offsetHours > 23 || offsetMinutes > 59)
            throw ToolFailure(MCPPrompts::invalidTimezone);
        offset = (offsetHours * 3600.0 + offsetMinutes * 60.0) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    double fraction = 0;
    if (match.hasCaptured(7) && !match.captured(7).isEmpty())
        fraction = (QStringLiteral("0.") + match.captured(7)).toDouble();

    // Julian day 2440588 is 1970-01-01 in the proleptic Gregorian calendar.
    const double days = double(date.toJulianDay() - 2440588);
    return days * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction - offset;
}

} // namespace zorvik
