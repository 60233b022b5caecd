// The diagnostics export through the destination seam, over a real diagnostic log.
#include "Settings/DiagnosticsController.h"

#include "DiagnosticLog.h"
#include "DiagnosticRecord.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class DiagnosticsControllerTest : public ::testing::Test {
protected:
    DiagnosticsControllerTest()
    {
        controller.onChange = [this] { ++changes; };
        controller.destinationPicker = [this](DiagnosticsController::DestinationCompletion completion) {
            pending = std::move(completion);
        };
    }

    DiagnosticSummary summary() const
    {
        return DiagnosticSummary(AppEnvironment::Flavor::development, "1.0", "7", 6, 1, 0, true, false, true, false,
                                 false);
    }

    // Answers the open destination request and waits for the export to end.
    void answer(std::optional<QString> path)
    {
        ASSERT_TRUE(pending);
        auto completion = std::exchange(pending, nullptr);
        completion(path);
        EXPECT_TRUE(waitUntil([this] { return !controller.isBusy(); }));
    }

    QList<DiagnosticRecord> exports()
    {
        log.flushSynchronously();
        QList<DiagnosticRecord> result;
        QFile file(dir.path() + "/log/diagnostics.0.jsonl");
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : file.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                const DiagnosticRecord record = DiagnosticRecord::fromJson(QJsonDocument::fromJson(line).object());
                if (record.operation == DiagnosticOperation::diagnosticsExport)
                    result.append(record);
            }
        }
        return result;
    }

    QTemporaryDir dir;
    DiagnosticLog log { dir.path() + "/log" };
    DiagnosticsController controller { log };
    DiagnosticsController::DestinationCompletion pending;
    int changes = 0;
};

} // namespace

TEST_F(DiagnosticsControllerTest, OneExportAtATimeAndCancelLeavesNoNotice)
{
    controller.exportDiagnostics(summary());
    EXPECT_TRUE(controller.isBusy());
    EXPECT_EQ(changes, 1);
    auto first = pending;
    pending = nullptr;
    controller.exportDiagnostics(summary()); // ignored while the first is open
    EXPECT_FALSE(pending);
    EXPECT_EQ(changes, 1);

    pending = first;
    answer(std::nullopt);
    EXPECT_FALSE(controller.isBusy());
    EXPECT_FALSE(controller.notice().has_value());
    EXPECT_FALSE(controller.didFail());
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(exports().isEmpty());
}

TEST_F(DiagnosticsControllerTest, FailureThenSuccess)
{
    controller.exportDiagnostics(summary());
    answer(dir.path() + "/missing-folder/x.json");
    EXPECT_TRUE(controller.didFail());
    EXPECT_EQ(controller.notice(), "Couldn't export diagnostics. Choose another location and try again.");

    controller.exportDiagnostics(summary());
    EXPECT_FALSE(controller.notice().has_value()); // a new export clears the old notice
    const QString path = dir.path() + "/export.json";
    answer(path);
    EXPECT_FALSE(controller.didFail());
    EXPECT_EQ(controller.notice(), "Diagnostics exported.");
    EXPECT_TRUE(QFile::exists(path));

    const QList<DiagnosticRecord> records = exports();
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[0].outcome, DiagnosticOutcome::started);
    EXPECT_EQ(records[1].outcome, DiagnosticOutcome::failed);
    EXPECT_TRUE(records[1].failure.has_value());
    EXPECT_EQ(records[1].operationID, records[0].operationID);
    EXPECT_EQ(records[2].outcome, DiagnosticOutcome::started);
    EXPECT_EQ(records[3].outcome, DiagnosticOutcome::succeeded);
    EXPECT_EQ(records[3].operationID, records[2].operationID);
    EXPECT_NE(records[2].operationID, records[0].operationID);
}

TEST_F(DiagnosticsControllerTest, FileNameHasLatinDigitsWhateverTheLocale)
{
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const QString name = DiagnosticsController::proposedFileName(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    QLocale::setDefault(previous);
    EXPECT_EQ(name, "Zorvik-diagnostics-20260304-050607.json");
    EXPECT_TRUE(QRegularExpression("^Zorvik-diagnostics-\\d{8}-\\d{6}\\.json$")
                    .match(DiagnosticsController::proposedFileName())
                    .hasMatch());
}

TEST_F(DiagnosticsControllerTest, AFolderThatCannotOpenShowsANotice)
{
    controller.openFolder = [](const QString&) { return false; };
    controller.openLogs();
    EXPECT_EQ(controller.notice(), "Couldn't open the logs folder.");
    EXPECT_TRUE(controller.didFail());
}

// With no desktop portal the app's own dialog asks: it starts in Documents
// when there is one, else in the home folder, and wears the app's dark look.
TEST_F(DiagnosticsControllerTest, WithoutAPortalTheDialogStartsInDocumentsOrHomeInTheAppsLook)
{
    TemporaryHome home;
    for (const bool documents : { true, false }) {
        SCOPED_TRACE(documents ? "with Documents" : "without Documents");
        const QString expected = documents ? home.path() + "/Documents" : home.path();
        if (documents)
            ASSERT_TRUE(QDir().mkpath(expected));
        else
            ASSERT_TRUE(QDir(home.path() + "/Documents").removeRecursively());
        DiagnosticsController asking(log);
        asking.exportDiagnostics(summary());
        QFileDialog* dialog = asking.savePanel();
        ASSERT_NE(dialog, nullptr) << "a desktop portal took the request";
        EXPECT_EQ(QFileInfo(dialog->directory().path()).canonicalFilePath(), QFileInfo(expected).canonicalFilePath());
        EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(".json"));
        EXPECT_LT(dialog->palette().color(QPalette::Window).lightnessF(), 0.3);
        EXPECT_LT(dialog->palette().color(QPalette::Base).lightnessF(), 0.3);
        dialog->reject();
        EXPECT_TRUE(waitUntil([&] { return !asking.isBusy(); }));
    }
}
