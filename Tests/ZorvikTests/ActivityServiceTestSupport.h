#pragma once

#include "FakeActivityRecorder.h"

#include "ActivityStoreTestSupport.h"
#include "TestSupport.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"

#include "DiagnosticLog.h"
#include "DiagnosticRecord.h"
#include "ManualScheduler.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <memory>

namespace zorvik::test {

/// A recording controller over a real database in a temporary HOME, with a
/// fake recorder, manual wall and uptime clocks and a manual scheduler.
class ActivityServiceTest : public ::testing::Test {
protected:
    ActivityServiceTest()
    {
        QDir().mkpath(home.path() + "/log");
    }

    ~ActivityServiceTest() override
    {
        service.reset();
    }

    QString databasePath() const { return home.path() + "/.local/share/Zorvik/activity.sqlite"; }
    QString resultsFolder() const { return home.path() + "/.local/share/Zorvik/AI"; }

    /// Builds the controller and, unless asked not to, waits until the history is open.
    ActivityService& makeService(bool waitForHistory = true, bool preview = false, bool backgroundWork = true)
    {
        ActivityService::Dependencies dependencies;
        dependencies.makeRecorder = [this](const CapturePolicy& policy) {
            auto fake = std::make_unique<FakeActivityRecorder>(policy);
            fake->trusted = trusted;
            recorder = fake.get();
            return fake;
        };
        dependencies.clock = clock;
        dependencies.uptime = uptime;
        dependencies.scheduler = scheduler;
        dependencies.calendar = calendar;
        service = std::make_unique<ActivityService>(preview, defaults, QUrl::fromLocalFile(databasePath()), log,
                                                    backgroundWork, dependencies);
        QObject::connect(service.get(), &ActivityService::didChange, [this] { posted.append("change"); });
        QObject::connect(service.get(), &ActivityService::historyDidChange, [this] { posted.append("history"); });
        QObject::connect(service.get(), &ActivityService::didDelete, [this](const std::optional<QString>& id) {
            posted.append(id ? "delete " + *id : QStringLiteral("delete all"));
        });
        if (waitForHistory) {
            EXPECT_TRUE(waitUntil([this] { return service->store() != nullptr; }));
        }
        return *service;
    }

    /// Lets queued writes finish and their results reach the main thread, and
    /// the writes those results queue in turn (a failed write's span end).
    void settle()
    {
        for (int round = 0; round < 3; ++round) {
            service->drainWrites();
            QCoreApplication::processEvents();
        }
    }

    /// The records written so far.
    QList<DiagnosticRecord> records()
    {
        log.flushSynchronously();
        QList<DiagnosticRecord> result;
        QFile file(home.path() + "/log/diagnostics.0.jsonl");
        if (!file.open(QIODevice::ReadOnly))
            return result;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.isEmpty())
                result.append(DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object()));
        return result;
    }

    QList<DiagnosticRecord> records(DiagnosticOperation operation)
    {
        QList<DiagnosticRecord> result;
        for (const DiagnosticRecord& record : records())
            if (record.operation == operation)
                result.append(record);
        return result;
    }

    /// The first column of the first row, read through a second connection.
    QString scalar(const char* sql) { return RawDatabase(databasePath()).scalar(sql); }

    /// Switches recording on (history open, trusted) so that events are accepted.
    void startRecording()
    {
        service->enable();
        ASSERT_TRUE(recorder->running);
        settle();
    }

    /// The AI facade over `service` with an endpoint and its key saved, its
    /// engine made by `engine`, connection tests always passing.
    std::unique_ptr<AIService> makeConfiguredAI(std::shared_ptr<AICredentialStoring> credentials,
                                                std::function<std::unique_ptr<ZorvikAIEngine>()> engine,
                                                AIService::Dependencies dependencies = {})
    {
        dependencies.engineFactory = [engine = std::move(engine)](const AIConfiguration&, const QString&) {
            return engine();
        };
        dependencies.connectionTester = [](const AIConfiguration&, const QString&, const CancellationToken&) {};
        dependencies.clock = clock;
        dependencies.calendar = calendar;
        auto ai = std::make_unique<AIService>(*service, defaults, std::move(credentials), log, dependencies);
        AIConfiguration configuration;
        configuration.baseURL = QStringLiteral("https://api.example.com/v1");
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        ai->saveConfiguration(configuration, QStringLiteral("sk-test-1"));
        return ai;
    }

    TemporaryHome home;
    DayCalendar calendar { QStringLiteral("Europe/Berlin") };
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(calendar.instant(2026, 5, 12, 10, 0));
    std::shared_ptr<ManualClock> uptime = std::make_shared<ManualClock>(5000);
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>(clock);
    UserDefaults defaults { home.path() + "/.config/app.zorvik.mac.conf" };
    DiagnosticLog log { home.path() + "/log", DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
    bool trusted = true;
    FakeActivityRecorder* recorder = nullptr;
    std::unique_ptr<ActivityService> service;
    QStringList posted;
};

} // namespace zorvik::test
