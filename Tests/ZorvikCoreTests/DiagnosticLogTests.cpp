#include "DiagnosticContext.h"
#include "DiagnosticLog.h"
#include "FileError.h"
#include "Json.h"
#include "JsonDecodeError.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <mutex>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik;

namespace {

constexpr Instant kNow = 1772352902.0; // 2026-03-01T08:15:02Z

class CapturingMirror final : public DiagnosticMirror {
public:
    void write(Level level, const QByteArray& message) override
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back({ level, message });
    }
    std::vector<std::pair<Level, QByteArray>> lines()
    {
        std::lock_guard lock(m_mutex);
        return m_lines;
    }
    int count(const QByteArray& message)
    {
        int n = 0;
        for (const auto& line : lines())
            n += line.second == message ? 1 : 0;
        return n;
    }

private:
    std::mutex m_mutex;
    std::vector<std::pair<Level, QByteArray>> m_lines;
};

int modeOf(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    return int(status.st_mode & 07777);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(data);
}

QByteArray lineAt(Instant timestamp, DiagnosticOperation operation, qint64 count = 1)
{
    DiagnosticRecord record;
    record.timestamp = timestamp;
    record.operation = operation;
    record.outcome = DiagnosticOutcome::succeeded;
    record.count = count;
    return record.line();
}

DiagnosticSummary sampleSummary()
{
    return DiagnosticSummary(AppEnvironment::Flavor::production, "1.4.2", "42", 6, 1, 0, true, false, true, false,
                             false);
}

class DiagnosticLogTest : public ::testing::Test {
protected:
    QString folder() const { return m_root.path() + "/logs/Zorvik"; }
    QString file(int index) const { return folder() + QStringLiteral("/diagnostics.%1.jsonl").arg(index); }

    std::unique_ptr<DiagnosticLog> makeLog(qint64 maxFileBytes = 1048576, qint64 maxFiles = 4)
    {
        return std::make_unique<DiagnosticLog>(folder(), maxFileBytes, maxFiles, 7, m_mirror, m_clock);
    }

    QTemporaryDir m_root;
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>(kNow);
    std::shared_ptr<CapturingMirror> m_mirror = std::make_shared<CapturingMirror>();
};

} // namespace

TEST_F(DiagnosticLogTest, RotationKeepsFourPrivateFilesOfCompactSortedLines)
{
    auto log = makeLog(512);
    for (int i = 0; i < 200; ++i)
        log->record(DiagnosticOperations::at(i % 40), DiagnosticOutcome::failed, QUuid::createUuid(), i, -i,
                    i % 2 == 0, DiagnosticFailure(DiagnosticFailure::Kind::storage, i));
    ASSERT_NO_THROW(log->flush());

    const QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(names, QStringList({ "diagnostics.0.jsonl", "diagnostics.1.jsonl", "diagnostics.2.jsonl",
                                   "diagnostics.3.jsonl" }));
    EXPECT_EQ(modeOf(folder()), 0700);
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(modeOf(file(index)), 0600);
        const QByteArray contents = readFile(file(index));
        EXPECT_LE(contents.size(), 512);
        ASSERT_TRUE(contents.endsWith('\n'));
        for (const QByteArray& line : contents.chopped(1).split('\n')) {
            const QJsonObject object = Json::parseObject(line);
            EXPECT_EQ(Json::compact(object), line);
            EXPECT_NO_THROW(DiagnosticRecord::fromJson(object));
            EXPECT_EQ(object.value("count").toInteger(), 0) << "negative counts are stored as 0";
        }
    }
    // The newest record is the last line of the current file.
    const QByteArray newest = readFile(file(0)).chopped(1).split('\n').last();
    EXPECT_EQ(Json::parseObject(newest).value("durationMS").toInteger(), 199);
    EXPECT_EQ(m_mirror->lines().size(), 200u);
    EXPECT_EQ(m_mirror->lines().front().first, DiagnosticMirror::Level::error);

    // With the real limit no file exceeds 1 MiB.
    QTemporaryDir other;
    DiagnosticLog large(other.path(), DiagnosticLog::kDefaultMaxFileBytes, 4, 7, nullptr, m_clock);
    for (int i = 0; i < 30000; ++i)
        large.record(DiagnosticOperation::historyWrite, DiagnosticOutcome::succeeded, QUuid::createUuid(), i, i);
    ASSERT_NO_THROW(large.flush());
    EXPECT_TRUE(QFile::exists(other.path() + "/diagnostics.1.jsonl"));
    for (int index = 0; index < 4; ++index)
        EXPECT_LE(QFileInfo(other.path() + QStringLiteral("/diagnostics.%1.jsonl").arg(index)).size(), 1048576);
}

TEST_F(DiagnosticLogTest, RotatesOnlyWhenTheLineWouldPassTheLimit)
{
    auto log = makeLog(512, 2);
    log->record(DiagnosticOperation::panelOpen, DiagnosticOutcome::succeeded);
    log->flushSynchronously();
    const qint64 lineLength = QFileInfo(file(0)).size();
    // Fill the current file to exactly one line short of the limit (no sweep runs within the hour).
    writeFile(file(0), QByteArray(512 - lineLength - 1, ' ') + '\n');
    log->record(DiagnosticOperation::panelOpen, DiagnosticOutcome::succeeded);
    log->flushSynchronously();
    EXPECT_EQ(QFileInfo(file(0)).size(), 512);
    EXPECT_FALSE(QFile::exists(file(1)));

    log->record(DiagnosticOperation::panelClose, DiagnosticOutcome::succeeded);
    log->flushSynchronously();
    EXPECT_EQ(QFileInfo(file(1)).size(), 512);
    EXPECT_EQ(readFile(file(0)), lineAt(kNow, DiagnosticOperation::panelClose).replace(R"("count":1,)", ""));

    // With one file, rotation starts the current file again.
    QTemporaryDir single;
    DiagnosticLog one(single.path(), 512, 1, 7, nullptr, m_clock);
    for (int i = 0; i < 20; ++i)
        one.record(DiagnosticOperation::panelOpen, DiagnosticOutcome::succeeded, std::nullopt, i);
    ASSERT_NO_THROW(one.flush());
    EXPECT_EQ(QDir(single.path()).entryList(QDir::Files), QStringList({ "diagnostics.0.jsonl" }));
    EXPECT_TRUE(readFile(single.path() + "/diagnostics.0.jsonl").endsWith(R"("timestamp":"2026-03-01T08:15:02Z"})" "\n"));
}

TEST_F(DiagnosticLogTest, SweepDropsExpiredFutureNegativeAndGarbageLinesHourly)
{
    auto log = makeLog();
    log->record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    log->flushSynchronously();

    const Instant later = kNow + 2 * 3600;
    const QByteArray kept1 = lineAt(later - 6 * 86400, DiagnosticOperation::historyLoad);
    const QByteArray kept2 = lineAt(later + 240, DiagnosticOperation::historyOpen);
    const QByteArray contents = lineAt(later - 8 * 86400, DiagnosticOperation::historyPrune) + kept1
        + "not json at all\n\n"
        + R"({"durationMS":-1,"operation":"historyLoad","outcome":"succeeded","timestamp":"2026-03-01T08:15:02Z"})"
          "\n"
        + lineAt(later + 600, DiagnosticOperation::historyClear) + kept2.chopped(1);
    writeFile(file(1), contents);
    writeFile(file(7), lineAt(kNow, DiagnosticOperation::appStartup));

    // Within the hour nothing is swept.
    m_clock->advance(1800);
    log->record(DiagnosticOperation::appShutdown, DiagnosticOutcome::succeeded);
    log->flushSynchronously();
    EXPECT_EQ(readFile(file(1)), contents);
    EXPECT_TRUE(QFile::exists(file(7)));

    m_clock->set(later);
    log->record(DiagnosticOperation::appShutdown, DiagnosticOutcome::succeeded);
    ASSERT_NO_THROW(log->flush());
    EXPECT_EQ(readFile(file(1)), kept1 + kept2);
    EXPECT_EQ(modeOf(file(1)), 0600);
    EXPECT_FALSE(QFile::exists(file(7)));
    EXPECT_FALSE(QFile::exists(folder() + "/diagnostics.pending"));
}

TEST_F(DiagnosticLogTest, UnsafeFilesAreNeverFollowedAndReportedOncePerRun)
{
    auto log = makeLog();
    log->record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    ASSERT_NO_THROW(log->flush());

    const QString target = m_root.path() + "/target.txt";
    writeFile(target, "keep me");
    ::chmod(QFile::encodeName(target).constData(), 0644);
    ASSERT_TRUE(QFile::remove(file(0)));
    ASSERT_TRUE(QFile::link(target, file(0)));
    const QByteArray message = "Local diagnostic file writing failed.";
    for (int i = 0; i < 3; ++i)
        log->record(DiagnosticOperation::historyWrite, DiagnosticOutcome::succeeded);
    try {
        log->flush();
        ADD_FAILURE() << "flush reported nothing";
    } catch (const DiagnosticLogError& error) {
        EXPECT_EQ(error.value(), DiagnosticLogError::Case::unsafeLocation);
        EXPECT_STREQ(error.what(), "The diagnostics location is not a private regular file or directory.");
    }
    EXPECT_NO_THROW(log->flush());
    EXPECT_EQ(readFile(target), QByteArray("keep me"));
    EXPECT_EQ(modeOf(target), 0644);
    EXPECT_EQ(m_mirror->count(message), 1);

    // A good write ends the run; a second hard link starts a new one.
    ASSERT_TRUE(QFile::remove(file(0)));
    log->record(DiagnosticOperation::historyWrite, DiagnosticOutcome::succeeded);
    ASSERT_NO_THROW(log->flush());
    ASSERT_EQ(::link(QFile::encodeName(file(0)).constData(), QFile::encodeName(m_root.path() + "/second").constData()), 0);
    log->record(DiagnosticOperation::historyWrite, DiagnosticOutcome::succeeded);
    EXPECT_THROW(log->flush(), DiagnosticLogError);
    EXPECT_EQ(m_mirror->count(message), 2);

    // The folder itself as a link is refused too.
    QTemporaryDir elsewhere;
    const QString linkedFolder = m_root.path() + "/linked";
    ASSERT_TRUE(QFile::link(elsewhere.path(), linkedFolder));
    DiagnosticLog linked(linkedFolder, 1048576, 4, 7, nullptr, m_clock);
    linked.record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    EXPECT_THROW(linked.flush(), DiagnosticLogError);
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
}

TEST_F(DiagnosticLogTest, ExportIsOnePrivateSortedDocumentWithinRetention)
{
    auto log = makeLog();
    log->record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    log->flushSynchronously();
    // Files interleaved in time, as after a clock change; two records share a second.
    writeFile(file(0), lineAt(kNow - 50, DiagnosticOperation::pageChat, 0) + lineAt(kNow - 10, DiagnosticOperation::pageAI, 0));
    writeFile(file(1), lineAt(kNow - 30, DiagnosticOperation::pageTimeline, 1) + lineAt(kNow - 10, DiagnosticOperation::pageAI, 1));
    writeFile(file(2), lineAt(kNow - 8 * 86400, DiagnosticOperation::historyPrune, 2) + lineAt(kNow - 40, DiagnosticOperation::pageSettings, 2));

    const QString destination = m_root.path() + "/export.json";
    writeFile(destination, "old");
    ::chmod(QFile::encodeName(destination).constData(), 0644);
    ASSERT_NO_THROW(log->exportTo(destination, sampleSummary()));
    EXPECT_EQ(modeOf(destination), 0600);

    const QByteArray document = readFile(destination);
    EXPECT_FALSE(document.endsWith('\n'));
    const QJsonDocument parsed = QJsonDocument::fromJson(document);
    ASSERT_TRUE(parsed.isObject());
    EXPECT_EQ(parsed.toJson(QJsonDocument::Indented).chopped(1), document) << "pretty-printed with sorted keys";
    const QJsonObject root = parsed.object();
    EXPECT_EQ(root.keys(), QStringList({ "formatVersion", "generatedAt", "records", "summary" }));
    EXPECT_EQ(root.value("formatVersion").toInteger(), 1);
    EXPECT_EQ(root.value("generatedAt").toString(), QStringLiteral("2026-03-01T08:15:02Z"));
    EXPECT_EQ(DiagnosticSummary::fromJson(root.value("summary").toObject()), sampleSummary());

    std::vector<std::pair<QString, qint64>> seen;
    for (const QJsonValue& value : root.value("records").toArray()) {
        const DiagnosticRecord record = DiagnosticRecord::fromJson(value.toObject());
        seen.push_back({ DiagnosticOperations::rawValue(record.operation), record.count.value_or(-1) });
    }
    const std::vector<std::pair<QString, qint64>> expected = {
        { "pageChat", 0 }, { "pageSettings", 2 }, { "pageTimeline", 1 }, { "pageAI", 1 }, { "pageAI", 0 },
    };
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(readFile(file(2)).contains("historyPrune")) << "the forced sweep rewrote the file";

    // An empty log exports an empty list; nothing is left beside the document.
    QTemporaryDir emptyFolder;
    DiagnosticLog empty(emptyFolder.path() + "/log", 1048576, 4, 7, nullptr, m_clock);
    ASSERT_NO_THROW(empty.exportTo(m_root.path() + "/empty.json", sampleSummary()));
    const QJsonObject emptyRoot = QJsonDocument::fromJson(readFile(m_root.path() + "/empty.json")).object();
    EXPECT_TRUE(emptyRoot.value("records").isArray());
    EXPECT_TRUE(emptyRoot.value("records").toArray().isEmpty());
    EXPECT_TRUE(QDir(m_root.path()).entryList({ ".zorvik-diagnostics-*" }, QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(DiagnosticLogTest, ExportRefusesTheLogsOwnFilesAndLinks)
{
    auto log = makeLog();
    log->record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    log->flushSynchronously();
    const QByteArray current = readFile(file(0));

    // The log folder reached through another path is still the log folder.
    const QString aliasParent = m_root.path() + "/alias";
    ASSERT_TRUE(QFile::link(m_root.path() + "/logs", aliasParent));
    const QString linkedFolder = m_root.path() + "/linkedFolder";
    ASSERT_TRUE(QFile::link(folder(), linkedFolder));
    const QString target = m_root.path() + "/target.txt";
    writeFile(target, "keep me");
    const QString link = m_root.path() + "/link.json";
    ASSERT_TRUE(QFile::link(target, link));

    const struct {
        QString destination;
        DiagnosticLogError::Case expected;
    } refused[] = {
        { file(0), DiagnosticLogError::Case::unsafeLocation },
        { file(2), DiagnosticLogError::Case::unsafeLocation }, // absent, still one of the log's names
        { folder() + "/diagnostics.15.jsonl", DiagnosticLogError::Case::unsafeLocation },
        { folder() + "/diagnostics.pending", DiagnosticLogError::Case::unsafeLocation },
        { aliasParent + "/Zorvik/diagnostics.0.jsonl", DiagnosticLogError::Case::unsafeLocation },
        { linkedFolder + "/diagnostics.0.jsonl", DiagnosticLogError::Case::exportFailed }, // folder is a link
        { link, DiagnosticLogError::Case::unsafeLocation },
        { m_root.path(), DiagnosticLogError::Case::unsafeLocation }, // a folder, not a file
        { QStringLiteral("relative.json"), DiagnosticLogError::Case::exportFailed },
        { m_root.path() + "/missing/export.json", DiagnosticLogError::Case::exportFailed },
    };
    for (const auto& c : refused) {
        try {
            log->exportTo(c.destination, sampleSummary());
            ADD_FAILURE() << c.destination.toStdString();
        } catch (const DiagnosticLogError& error) {
            EXPECT_EQ(error.value(), c.expected) << c.destination.toStdString();
        }
    }
    EXPECT_EQ(readFile(file(0)), current);
    EXPECT_FALSE(QFile::exists(file(2)));
    EXPECT_EQ(readFile(target), QByteArray("keep me"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_NO_THROW(log->exportTo(folder() + "/notes.json", sampleSummary()));
}

TEST_F(DiagnosticLogTest, ExportReportsAPendingWriteFailureOnce)
{
    auto log = makeLog();
    QDir().mkpath(folder());
    ASSERT_TRUE(QFile::link(m_root.path() + "/nowhere", file(0)));
    log->record(DiagnosticOperation::historyWrite, DiagnosticOutcome::succeeded);
    const QString destination = m_root.path() + "/export.json";
    try {
        log->exportTo(destination, sampleSummary());
        ADD_FAILURE() << "the pending failure was not reported";
    } catch (const DiagnosticLogError& error) {
        EXPECT_EQ(error.value(), DiagnosticLogError::Case::unsafeLocation);
    }
    EXPECT_FALSE(QFile::exists(destination));
    EXPECT_FALSE(QFile::exists(m_root.path() + "/nowhere"));
    ASSERT_TRUE(QFile::remove(file(0)));
    EXPECT_NO_THROW(log->exportTo(destination, sampleSummary()));
    EXPECT_NO_THROW(log->flush());
}

TEST_F(DiagnosticLogTest, ClampsItsLimits)
{
    DiagnosticLog small(folder(), 100, 40, 0, nullptr, m_clock);
    EXPECT_EQ(small.maxFileBytes(), 512);
    EXPECT_EQ(small.maxFiles(), 16);
    EXPECT_EQ(small.retentionDays(), 1);
    DiagnosticLog big(folder() + "/./", 1 << 30, 0, 99, nullptr, m_clock);
    EXPECT_EQ(big.maxFileBytes(), 4194304);
    EXPECT_EQ(big.maxFiles(), 1);
    EXPECT_EQ(big.retentionDays(), 30);
    EXPECT_EQ(big.directory(), folder());
    EXPECT_FALSE(QFile::exists(folder())) << "nothing touches the disk before the first record";
}

TEST(DiagnosticLogShared, TestProgramsWriteNoLog)
{
    test::TemporaryHome home;
    DiagnosticLog& log = DiagnosticLog::shared();
    EXPECT_FALSE(log.isEnabled());
    EXPECT_EQ(log.maxFileBytes(), 1048576);
    log.record(DiagnosticOperation::appStartup, DiagnosticOutcome::started);
    log.flushSynchronously();
    EXPECT_NO_THROW(log.flush());
    EXPECT_FALSE(QFile::exists(log.directory()));
    try {
        log.exportTo(home.path() + "/export.json", sampleSummary());
        ADD_FAILURE() << "a disabled log exported";
    } catch (const DiagnosticLogError& error) {
        EXPECT_EQ(error.value(), DiagnosticLogError::Case::unavailable);
    }
    EXPECT_FALSE(QFile::exists(home.path() + "/export.json"));
}

TEST_F(DiagnosticLogTest, TwoProcessesNeverTearOrInterleaveLines)
{
    QDir().mkpath(folder());
    const int perProcess = 2500;
    QProcess first;
    QProcess second;
    const QStringList common = { QString::number(perProcess), QStringLiteral("262144") };
    first.start(QStringLiteral(ZORVIK_BIN_DIR) + "/diagnostics-probe", QStringList { folder(), "1" } + common);
    second.start(QStringLiteral(ZORVIK_BIN_DIR) + "/diagnostics-probe", QStringList { folder(), "2" } + common);
    ASSERT_TRUE(first.waitForFinished(60000));
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().constData();
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().constData();

    std::map<qint64, std::vector<qint64>> sequences;
    for (int index = 3; index >= 0; --index) {
        const QByteArray contents = readFile(file(index));
        EXPECT_LE(contents.size(), 262144);
        if (contents.isEmpty())
            continue;
        ASSERT_TRUE(contents.endsWith('\n'));
        for (const QByteArray& line : contents.chopped(1).split('\n')) {
            const DiagnosticRecord record = DiagnosticRecord::fromJson(Json::parseObject(line));
            sequences[*record.count / 1000000].push_back(*record.count % 1000000);
        }
    }
    ASSERT_EQ(sequences.size(), 2u);
    for (const auto& [tag, values] : sequences) {
        ASSERT_EQ(values.size(), size_t(perProcess)) << "process " << tag;
        for (int i = 0; i < perProcess; ++i)
            ASSERT_EQ(values[size_t(i)], i) << "process " << tag;
    }
}

TEST_F(DiagnosticLogTest, NoUserContentReachesTheFolderOrTheSystemLog)
{
    const QString marker = QStringLiteral("ZORVIK-MARKER-7f3a");
    const std::exception_ptr errors[] = {
        std::make_exception_ptr(FileError(marker, ENOENT, "/home/user/" + marker + ".txt")),
        std::make_exception_ptr(std::runtime_error(marker.toStdString())),
        std::make_exception_ptr(JsonDecodeError(marker)),
        std::make_exception_ptr(std::system_error(EACCES, std::generic_category(), marker.toStdString())),
    };
    auto log = makeLog(4096);
    int n = 0;
    for (int i = 0; i < DiagnosticOperations::kCount; ++i) {
        for (int o = 0; o < DiagnosticOutcomes::kCount; ++o) {
            const DiagnosticFailure failure = DiagnosticFailure::classify(errors[n % 4]);
            DiagnosticContext::withOperationID(QUuid::createUuid(), [&] {
                log->record(DiagnosticOperations::at(i), DiagnosticOutcome(o), std::nullopt, n, n, true, failure);
            });
            ++n;
        }
    }
    ASSERT_NO_THROW(log->exportTo(folder() + "/export.json", sampleSummary()));
    int files = 0;
    for (QDirIterator it(folder(), QDir::Files | QDir::Hidden); it.hasNext();) {
        const QByteArray contents = readFile(it.next());
        EXPECT_FALSE(contents.isEmpty());
        EXPECT_FALSE(contents.contains(marker.toUtf8())) << it.filePath().toStdString();
        ++files;
    }
    EXPECT_EQ(files, 5);
    ASSERT_EQ(m_mirror->lines().size(), size_t(n));
    for (const auto& line : m_mirror->lines())
        EXPECT_FALSE(line.second.contains(marker.toUtf8()));
    EXPECT_TRUE(m_mirror->lines().front().second.startsWith("operation=appStartup outcome=started id="));
}
