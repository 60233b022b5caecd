#pragma once

#include "ModelClientTestSupport.h"

#include "AIError.h"
#include "ActivityStore.h"
#include "CloudAIEngine.h"
#include "ContentSnapshot.h"
#include "EvidenceLedger.h"
#include "HistoryQueryService.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace zorvik::test {

// 2026-03-01T00:00:00Z; the services below cover that day.
constexpr Instant kAnswerDay = 1772323200;
inline const QString kSecretToken = QStringLiteral("ghp_Zq8vK2mN4pR6tW9yB1dF3hJ5lX7cV0sA2eG4");

inline ActivityEvent answerEvent(const QString& id, Instant at, const QString& title = QStringLiteral("notes.md"),
                                 const std::optional<QString>& content = std::nullopt,
                                 const QString& app = QStringLiteral("org.gnome.TextEditor"))
{
    ActivityEvent e { .id = id,
                      .occurredAt = at,
                      .kind = content ? ActivityKind::contentChanged : ActivityKind::windowChanged,
                      .context = { .applicationID = app, .applicationName = QStringLiteral("Text Editor"),
                                   .windowTitle = title },
                      .count = 1 };
    if (content)
        e.content = ContentSnapshot(*content, 1, false, ContentLimits { 1000000, 300 });
    return e;
}

/// The error `body` throws as an AIError case, or none.
template <typename Body>
std::optional<AIError::Case> aiFailure(Body&& body)
{
    const std::optional<AIError> error = errorAs<AIError>(failureOf(std::forward<Body>(body)));
    return error ? std::optional(error->errorCase()) : std::nullopt;
}

/// A real history in a temporary HOME, a fake endpoint and an engine on it.
class HistoryAnswerFixture : public ::testing::Test {
protected:
    HistoryAnswerFixture()
        : store(std::make_shared<ActivityStore>(
              QUrl::fromLocalFile(QDir(home.path()).filePath(QStringLiteral("activity.sqlite"))),
              ActivityStore::AccessMode::readWrite))
    {
    }

    CloudAIEngine engine(bool includeAppContent = true)
    {
        AIConfiguration configuration;
        configuration.baseURL = server.baseURL();
        configuration.model = QStringLiteral("test-model");
        configuration.includeAppContent = includeAppContent;
        configuration.cloudEnabled = true;
        return CloudAIEngine(configuration, kTestKey, log, RedactionOptions::secrets);
    }

    /// The service of one request over the day, pinned to the current revision.
    std::unique_ptr<HistoryQueryService> service(Instant from = kAnswerDay, Instant to = kAnswerDay + 86400)
    {
        return std::make_unique<HistoryQueryService>(store, from, to, true, std::nullopt, store->historyRevision(),
                                                     std::nullopt, HistoryQueryService::defaultMaximumRange,
                                                     RedactionOptions::secrets);
    }

    /// The tool calls of one step: (name, arguments JSON) pairs.
    static FakeReply step(const QList<QPair<QString, QString>>& calls)
    {
        QList<ModelToolCall> list;
        for (const auto& [name, arguments] : calls)
            list.append({ QStringLiteral("call_%1").arg(list.size() + 1), name, arguments });
        return FakeReply::toolCalls(list);
    }

    static FakeReply finalAnswer(const QString& text, const QStringList& ids, const QString& status)
    {
        const QJsonObject envelope { { "text", text },
                                     { "sourceEventIDs", QJsonArray::fromStringList(ids) },
                                     { "evidenceStatus", status } };
        return FakeReply::completion(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
    }

    /// The tool messages of a recorded request, in order.
    static QStringList toolMessages(const RecordedRequest& request)
    {
        QStringList contents;
        for (const QJsonValue& message : request.json().value("messages").toArray())
            if (message.toObject().value("role").toString() == "tool")
                contents.append(message.toObject().value("content").toString());
        return contents;
    }

    TemporaryHome home;
    std::shared_ptr<ActivityStore> store;
    FakeModelServer server;
    QTemporaryDir logFolder;
    DiagnosticLog log { logFolder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
    const CancellationToken none;
};

} // namespace zorvik::test
