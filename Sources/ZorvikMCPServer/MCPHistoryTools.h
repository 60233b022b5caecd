#pragma once

#include "CancellationToken.h"
#include "Clock.h"
#include "HistoryQueryRequest.h"
#include "MCPAccess.h"
#include "MCPAccessStore.h"
#include "MCPToolResult.h"
#include "Redaction/MaskingSettingsStore.h"
#include "Redaction/RedactionOptions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace zorvik {

class ActivityStore;
class MCPToolArguments;

/// Answers every tools/call request of the MCP server: the access gate, the
/// status tool, the history tools and the failure texts. Its fields never
/// change after construction and every call uses its own read-only store,
/// access snapshot and masking options, so calls are independent. A call
/// never fails at the protocol level: every failure is an error result.
class MCPHistoryTools {
public:
    static constexpr double maximumListRange = 691200;
    static constexpr qint64 maximumResultBytes = 100000;
    static constexpr qint64 maximumRecordBytes = 90000;

    /// `queries` makes the history query service of each list or search call
    /// (`makeQueryService` by default).
    MCPHistoryTools(QString databasePath, MCPAccessStore accessStore,
                    std::optional<MaskingSettingsStore> maskingStore,
                    std::shared_ptr<Clock> now = Clock::system(), HistoryQueryFactory queries = {});

    /// A fresh HistoryQueryService for one call.
    static std::unique_ptr<AIHistoryQuerying> makeQueryService(const HistoryQueryRequest& request);

    /// The five tool definitions, in catalog order, as tools/list sends them.
    static const QJsonArray& tools();

    /// Runs one tool call. `arguments` is the request's arguments object
    /// (absent: empty); `cancellation` is the request's.
    MCPToolResult call(const QString& name, const std::optional<QJsonObject>& arguments,
                       const CancellationToken& cancellation = CancellationToken::none()) const;

    /// A date argument: ISO 8601 with "T", seconds, an optional fraction of
    /// 1 to 9 digits and "Z" or ±hh:mm. Throws ToolFailure.
    static Instant parseDate(const QString& text);

    const QString& databasePath() const { return m_databasePath; }

private:
    MCPToolResult run(const QString& name, const MCPToolArguments& arguments, const CancellationToken& cancellation) const;
    MCPToolResult status(const MCPAccess& access, Instant instant) const;
    MCPToolResult rangeQuery(bool search, const MCPToolArguments& arguments, const MCPAccess& access,
                             const RedactionOptions& masking, Instant instant,
                             const CancellationToken& cancellation) const;
    MCPToolResult getActivity(const MCPToolArguments& arguments, const MCPAccess& access,
                              const RedactionOptions& masking, Instant instant,
                              const CancellationToken& cancellation) const;
    MCPToolResult appshot(const MCPToolArguments& arguments, const MCPAccess& access,
                          const RedactionOptions& masking, Instant instant,
                          const CancellationToken& cancellation) const;
    std::shared_ptr<ActivityStore> openStore() const;
    void completionCheck(const MCPAccess& access, ActivityStore& store, qint64 revision) const;
    static MCPToolResult result(const QByteArray& json);

    QString m_databasePath;
    MCPAccessStore m_accessStore;
    std::optional<MaskingSettingsStore> m_maskingStore;
    std::shared_ptr<Clock> m_now;
    HistoryQueryFactory m_queries;
};

} // namespace zorvik
