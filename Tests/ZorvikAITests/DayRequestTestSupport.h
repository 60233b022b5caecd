// A cloud engine against the fake endpoint, with a diagnostic log to read
// back, for the tests of the day-level requests.
#pragma once

#include "ModelClientTestSupport.h"

#include "AIError.h"
#include "CloudAIEngine.h"
#include "DiagnosticRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace zorvik::test {

inline std::optional<AIError::Case> aiFailure(const std::function<void()>& body)
{
    try {
        body();
    } catch (const AIError& error) {
        return error.errorCase();
    }
    return std::nullopt;
}

inline QString repeatedText(const QString& unit, qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i)
        text += unit;
    return text;
}

inline AIHistoryRecord historyRecord(const QString& id, const QString& title = QStringLiteral("Quarterly report"))
{
    AIHistoryRecord record;
    record.id = id;
    record.timestamp = QStringLiteral("2026-03-01T09:00:00Z");
    record.app = QStringLiteral("Text Editor");
    record.applicationID = QStringLiteral("org.gnome.TextEditor");
    record.kind = QStringLiteral("window_changed");
    record.title = title;
    return record;
}

inline QList<AIHistoryRecord> historyRecords(int count)
{
    QList<AIHistoryRecord> records;
    for (int i = 0; i < count; ++i)
        records.append(historyRecord(QStringLiteral("r%1").arg(i)));
    return records;
}

inline QByteArray jsonText(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

class DayRequestTest : public ::testing::Test {
protected:
    CloudAIEngine engine()
    {
        AIConfiguration configuration;
        configuration.baseURL = server.baseURL();
        configuration.model = QStringLiteral("test-model");
        configuration.includeAppContent = true;
        configuration.cloudEnabled = true;
        CloudAIEngine made(configuration, kTestKey, log, RedactionOptions::secrets);
        made.now = [] { return 1772359200.0; };
        return made;
    }

    /// Queues a structured answer.
    void answer(const QJsonObject& object) { server.enqueue(FakeReply::completion(QString::fromUtf8(jsonText(object)))); }

    QList<DiagnosticRecord> records(DiagnosticOperation operation)
    {
        log.flushSynchronously();
        QFile file(logFolder.path() + "/diagnostics.0.jsonl");
        QList<DiagnosticRecord> result;
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            const DiagnosticRecord record = DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object());
            if (record.operation == operation)
                result.append(record);
        }
        return result;
    }

    /// The system and the user message of request `index`.
    QString systemText(int index) const { return message(index, 0); }
    QString userText(int index) const { return message(index, 1); }
    QString message(int index, int position) const
    {
        return server.requests().at(index).json().value("messages").toArray().at(position).toObject().value("content").toString();
    }

    FakeModelServer server;
    QTemporaryDir logFolder;
    DiagnosticLog log { logFolder.path(), DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
};

} // namespace zorvik::test
