#include "AIResultStore.h"
#include "AppEnvironment.h"
#include "FileError.h"
#include "Json.h"
#include "RecordList.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <functional>
#include <sys/stat.h>
#include <thread>
#include <utime.h>

using namespace zorvik;

namespace {

const Instant kNow = 1780000000.0;
const Instant kDay = 86400.0;

AIConfiguration configuration()
{
    AIConfiguration value;
    value.baseURL = QStringLiteral("https://api.example.com/v1");
    value.model = QStringLiteral("gpt-test");
    value.cloudEnabled = true;
    return value;
}

SavedReview review(Instant day, Instant generatedAt, qint64 revision)
{
    SavedReview saved;
    saved.day = day;
    saved.generatedAt = generatedAt;
    saved.configuration = configuration();
    saved.review.headline = QStringLiteral("Day %1").arg(day);
    saved.review.summary = QStringLiteral("Wrote the report.");
    saved.review.sourceEventIDs = { QStringLiteral("E1") };
    saved.historyRevision = revision;
    saved.sourceEventIDs = { QStringLiteral("E1"), QStringLiteral("E2") };
    return saved;
}

SavedMorningNote note(Instant day, Instant generatedAt, qint64 revision)
{
    SavedMorningNote saved;
    saved.day = day;
    saved.generatedAt = generatedAt;
    saved.configuration = configuration();
    saved.note = MorningNote { QStringLiteral("Go gently today."), { QStringLiteral("E1") } };
    saved.historyRevision = revision;
    saved.timeZoneIdentifier = QStringLiteral("Europe/Berlin");
    return saved;
}

SavedTimelineNarrative narrative(const QString& summaryID, Instant generatedAt, qint64 revision)
{
    return SavedTimelineNarrative(summaryID,
                                  TimelineNarrative { QStringLiteral("Invoices"), QStringLiteral("Exported invoices."),
                                                      { QStringLiteral("E5") }, std::nullopt, std::nullopt },
                                  { QStringLiteral("E5"), QStringLiteral("E6") }, generatedAt, revision,
                                  configuration(), QStringLiteral("en"));
}

SavedAnswer answer(int n, Instant generatedAt, qint64 revision)
{
    SavedAnswer saved;
    saved.id = QUuid(QStringLiteral("3f2504e0-4f89-41d3-9a0c-0305e82c33%1").arg(n, 2, 10, QLatin1Char('0')));
    saved.question = QStringLiteral("What did I do?");
    saved.answer = HistoryAnswer { QStringLiteral("You wrote."), { QStringLiteral("E1") } };
    saved.generatedAt = generatedAt;
    saved.from = generatedAt - 3600;
    saved.to = generatedAt;
    saved.configuration = configuration();
    saved.historyRevision = revision;
    return saved;
}

struct Expected {
    QList<SavedReview> reviews;
    QList<SavedAnswer> answers;
    QList<SavedTimelineNarrative> timeline;
    QList<SavedMorningNote> morningNotes;
};

template <typename T>
QByteArray array(const QList<T>& list)
{
    return QJsonDocument(RecordList::toJson(list)).toJson(QJsonDocument::Compact);
}

/// The file as the store must write it: four keys in a fixed order, compact.
QByteArray contents(const Expected& expected)
{
    return "{\"reviews\":" + array(expected.reviews) + ",\"answers\":" + array(expected.answers)
        + ",\"timeline\":" + array(expected.timeline) + ",\"morningNotes\":" + array(expected.morningNotes) + "}";
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

/// Moves the file's modification time an hour back, so a rewrite shows.
void ageFile(const QString& path)
{
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    struct utimbuf times { info.st_atime - 3600, info.st_mtime - 3600 };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

qint64 modifiedAt(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

int mode(const QString& path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

class AIResultStoreTest : public ::testing::Test {
protected:
    test::TemporaryHome home;
    QString folder = AppEnvironment::production().storageRoot() + QStringLiteral("/AI");
    AIResultStore store { folder };
    QString path = folder + QStringLiteral("/results.json");
};

} // namespace

TEST_F(AIResultStoreTest, createsThePrivateFolderButNoFileAndWritesPrivateFiles)
{
    EXPECT_EQ(mode(folder), 0700);
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(store.path(), path);
    EXPECT_TRUE(store.load(1, kNow).reviews.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));

    // Even a file that was left readable by others is private after a write.
    const mode_t oldMask = ::umask(0);
    writeFile(path, "{}");
    ::chmod(QFile::encodeName(path).constData(), 0644);
    store.save(answer(1, kNow, 1));
    ::umask(oldMask);
    EXPECT_EQ(mode(path), 0600);
    EXPECT_EQ(fileBytes(path), contents({ .answers = { answer(1, kNow, 1) } }));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList { "results.json" });

    // A file in the way of the folder: no store is made.
    writeFile(home.path() + "/blocker", "x");
    EXPECT_THROW(AIResultStore(home.path() + "/blocker/AI"), FileError);
}

TEST_F(AIResultStoreTest, emptyListsAreWrittenInFixedOrder)
{
    store.clear();
    EXPECT_EQ(fileBytes(path), QByteArray(R"({"reviews":[],"answers":[],"timeline":[],"morningNotes":[]})"));
}

/// Reviews and morning notes follow the same rules; each case runs on both.
struct DayList {
    const char* name;
    std::function<void(const AIResultStore&, Instant day, Instant generatedAt, qint64 revision)> save;
    std::function<QByteArray(const QList<std::tuple<Instant, Instant, qint64>>&)> expected;
};

static QList<DayList> dayLists()
{
    return {
        { "reviews",
          [](const AIResultStore& store, Instant day, Instant at, qint64 revision) {
              store.save(review(day, at, revision));
          },
          [](const QList<std::tuple<Instant, Instant, qint64>>& entries) {
              Expected expected;
              for (const auto& [day, at, revision] : entries)
                  expected.reviews.append(review(day, at, revision));
              return contents(expected);
          } },
        { "morning notes",
          [](const AIResultStore& store, Instant day, Instant at, qint64 revision) {
              store.save(note(day, at, revision));
          },
          [](const QList<std::tuple<Instant, Instant, qint64>>& entries) {
              Expected expected;
              for (const auto& [day, at, revision] : entries)
                  expected.morningNotes.append(note(day, at, revision));
              return contents(expected);
          } },
    };
}

TEST_F(AIResultStoreTest, dayListsReplaceByDaySweepOtherRevisionsAndKeepTheNewestSeven)
{
    for (const DayList& list : dayLists()) {
        SCOPED_TRACE(list.name);
        store.clear();
        const Instant d = kNow - 10 * kDay;

        // Same day replaces, whatever the order of generation times.
        list.save(store, d, kNow - 100, 3);
        list.save(store, d + kDay, kNow - 50, 3);
        list.save(store, d, kNow - 200, 3);
        EXPECT_EQ(fileBytes(path), list.expected({ { d + kDay, kNow - 50, 3 }, { d, kNow - 200, 3 } }));

        // A new revision sweeps every other revision away, whatever the day.
        list.save(store, d + 5 * kDay, kNow - 300, 4);
        EXPECT_EQ(fileBytes(path), list.expected({ { d + 5 * kDay, kNow - 300, 4 } }));

        // Eight days: the seven newest stay, newest first.
        store.clear();
        const QList<int> order { 3, 0, 7, 5, 1, 6, 2, 4 };
        for (int i : order)
            list.save(store, d + i * kDay, kNow - 1000 + i, 4);
        QList<std::tuple<Instant, Instant, qint64>> newest;
        for (int i = 7; i >= 1; --i)
            newest.append({ d + i * kDay, kNow - 1000 + i, 4 });
        EXPECT_EQ(fileBytes(path), list.expected(newest));

        // A tie sorts the saved entry after the stored ones, so at the cap it is the one cut.
        list.save(store, d + 20 * kDay, kNow - 1000 + 1, 4);
        EXPECT_EQ(fileBytes(path), list.expected(newest));
        // Inside the cap the tie keeps the saved entry after its equals.
        list.save(store, d + 21 * kDay, kNow - 1000 + 6, 4);
        QList<std::tuple<Instant, Instant, qint64>> withTie = newest.mid(0, 2);
        withTie.append({ d + 21 * kDay, kNow - 1000 + 6, 4 });
        withTie.append(newest.mid(2, 4));
        EXPECT_EQ(fileBytes(path), list.expected(withTie));
    }
}

TEST_F(AIResultStoreTest, narrativesReplaceBySummarySweepOtherRevisionsAndKeep700)
{
    store.save(narrative("A", kNow - 10, 2));
    store.save(narrative("B", kNow - 5, 2));
    store.save(narrative("A", kNow - 1, 2));
    EXPECT_EQ(fileBytes(path), contents({ .timeline = { narrative("A", kNow - 1, 2), narrative("B", kNow - 5, 2) } }));
    store.save(narrative("C", kNow - 100, 3));
    EXPECT_EQ(fileBytes(path), contents({ .timeline = { narrative("C", kNow - 100, 3) } }));

    // A full file written directly: 700 narratives, newest first, one shared oldest time.
    Expected full;
    for (int i = 0; i < 700; ++i)
        full.timeline.append(narrative(QStringLiteral("S%1").arg(i), kNow - 1 - std::min(i, 698), 3));
    writeFile(path, contents(full));

    // The 701st drops the oldest entry; in a tie with the oldest, the new one goes.
    store.save(narrative("NEW-OLDEST", kNow - 699, 3));
    EXPECT_EQ(fileBytes(path), contents(full));
    store.save(narrative("NEW", kNow, 3));
    Expected expected = full;
    expected.timeline.prepend(narrative("NEW", kNow, 3));
    expected.timeline.removeLast();
    EXPECT_EQ(fileBytes(path), contents(expected));
}

TEST_F(AIResultStoreTest, loadsPruneAtExactlySevenDaysAndNeverPruneAnswers)
{
    const Instant cutoff = kNow - 604800;
    const QList<SavedAnswer> answers { answer(1, cutoff - 30 * kDay, 1), answer(2, kNow, 9) };
    Expected stale;
    stale.reviews = { review(kNow - kDay, kNow, 8), review(kNow - 2 * kDay, cutoff, 9),
                      review(kNow - 3 * kDay, cutoff - 0.001, 9) };
    stale.answers = answers;
    stale.timeline = { narrative("A", cutoff, 9), narrative("B", cutoff - 0.001, 9), narrative("C", kNow, 10) };
    stale.morningNotes = { note(kNow, kNow, 1), note(kNow - kDay, cutoff, 9) };
    const Expected pruned { .reviews = { stale.reviews.at(1) },
                            .answers = answers,
                            .timeline = { stale.timeline.at(0) },
                            .morningNotes = { stale.morningNotes.at(1) } };

    // Each load prunes only its own lists; the others are written back as read.
    writeFile(path, contents(stale));
    EXPECT_EQ(store.loadMorningNotes(9, kNow).size(), 1);
    Expected notesOnly = stale;
    notesOnly.morningNotes = pruned.morningNotes;
    EXPECT_EQ(fileBytes(path), contents(notesOnly));

    const QList<SavedTimelineNarrative> timeline = store.loadTimeline(9, kNow);
    ASSERT_EQ(timeline.size(), 1);
    EXPECT_EQ(timeline.at(0).summaryID, QStringLiteral("A"));
    notesOnly.timeline = pruned.timeline;
    EXPECT_EQ(fileBytes(path), contents(notesOnly));

    writeFile(path, contents(stale));
    const AIResultStore::Loaded loaded = store.load(9, kNow);
    ASSERT_EQ(loaded.reviews.size(), 1);
    EXPECT_EQ(loaded.reviews.at(0).generatedAt, cutoff);
    ASSERT_EQ(loaded.answers.size(), 2);
    EXPECT_EQ(loaded.answers.at(0).id, answers.at(0).id);
    EXPECT_EQ(fileBytes(path), contents(pruned));

    // Nothing stale: the file is not touched at all.
    ageFile(path);
    const qint64 before = modifiedAt(path);
    store.load(9, kNow);
    store.loadMorningNotes(9, kNow);
    store.loadTimeline(9, kNow);
    EXPECT_EQ(modifiedAt(path), before);
    EXPECT_EQ(fileBytes(path), contents(pruned));
}

TEST_F(AIResultStoreTest, answersAndRemovals)
{
    // A removal that matches nothing writes nothing; a missing file stays missing.
    store.removeAnswer(answer(1, kNow, 1).id);
    store.clearActivityDerivedResults();
    EXPECT_FALSE(QFileInfo::exists(path));
    // The morning-note and narrative removals always write, and so create the file.
    store.removeMorningNote(kNow, kNow);
    EXPECT_EQ(fileBytes(path), contents({}));
    QFile::remove(path);
    store.removeTimeline("A", kNow);
    EXPECT_EQ(fileBytes(path), contents({}));

    // The same answer twice is two entries, in saving order; one removal takes both.
    store.save(answer(1, kNow, 1));
    store.save(answer(2, kNow - 5, 7));
    store.save(answer(1, kNow, 1));
    EXPECT_EQ(fileBytes(path), contents({ .answers = { answer(1, kNow, 1), answer(2, kNow - 5, 7), answer(1, kNow, 1) } }));
    store.removeAnswer(answer(1, kNow, 1).id);
    EXPECT_EQ(fileBytes(path), contents({ .answers = { answer(2, kNow - 5, 7) } }));

    // Only answers stored: clearing the derived results writes nothing.
    ageFile(path);
    const qint64 before = modifiedAt(path);
    store.clearActivityDerivedResults();
    store.removeAnswer(answer(9, kNow, 1).id);
    EXPECT_EQ(modifiedAt(path), before);

    // Removals match day (or summary) and time exactly.
    store.save(note(kNow - kDay, kNow - 10, 7));
    store.save(note(kNow, kNow - 5, 7));
    store.save(narrative("A", kNow - 10, 7));
    store.save(narrative("B", kNow - 5, 7));
    store.save(review(kNow, kNow, 7));
    store.removeMorningNote(kNow - kDay, kNow - 5);
    store.removeMorningNote(kNow, kNow - 5);
    store.removeTimeline("B", kNow - 10);
    store.removeTimeline("A", kNow - 10);
    EXPECT_EQ(fileBytes(path), contents({ .reviews = { review(kNow, kNow, 7) },
                                          .answers = { answer(2, kNow - 5, 7) },
                                          .timeline = { narrative("B", kNow - 5, 7) },
                                          .morningNotes = { note(kNow - kDay, kNow - 10, 7) } }));

    store.clearActivityDerivedResults();
    EXPECT_EQ(fileBytes(path), contents({ .answers = { answer(2, kNow - 5, 7) } }));
    store.clear();
    EXPECT_EQ(fileBytes(path), contents({}));
}

TEST_F(AIResultStoreTest, aDamagedFileFailsEverythingButClearWhichRepairsIt)
{
    const QByteArray record = Json::compact(review(kNow, kNow, 1).toJson());
    const QList<QByteArray> damaged {
        "not json",
        "[]",
        R"({"reviews":{}})",
        R"({"answers":"none"})",
        R"({"reviews":[)" + record + R"(,{"day":1}]})",
        R"({"timeline":[{"summaryID":"A"}]})",
    };
    const QList<std::pair<const char*, std::function<void()>>> operations {
        { "load", [&] { store.load(1, kNow); } },
        { "loadMorningNotes", [&] { store.loadMorningNotes(1, kNow); } },
        { "loadTimeline", [&] { store.loadTimeline(1, kNow); } },
        { "save review", [&] { store.save(review(kNow, kNow, 1)); } },
        { "save answer", [&] { store.save(answer(1, kNow, 1)); } },
        { "save note", [&] { store.save(note(kNow, kNow, 1)); } },
        { "save narrative", [&] { store.save(narrative("A", kNow, 1)); } },
        { "removeAnswer", [&] { store.removeAnswer(answer(1, kNow, 1).id); } },
        { "removeMorningNote", [&] { store.removeMorningNote(kNow, kNow); } },
        { "removeTimeline", [&] { store.removeTimeline("A", kNow); } },
        { "clearActivityDerivedResults", [&] { store.clearActivityDerivedResults(); } },
    };
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        writeFile(path, bytes);
        for (const auto& [name, operation] : operations) {
            SCOPED_TRACE(name);
            EXPECT_THROW(operation(), JsonDecodeError);
            EXPECT_EQ(fileBytes(path), bytes);
        }
        store.clear();
        EXPECT_EQ(fileBytes(path), contents({}));
        store.save(review(kNow, kNow, 1));
        EXPECT_EQ(store.load(1, kNow).reviews.size(), 1);
    }

    // Missing and null keys read as empty lists; unknown keys are dropped by the next write.
    writeFile(path, R"({"reviews":null,"extra":true,"answers":[]})");
    EXPECT_TRUE(store.load(1, kNow).reviews.isEmpty());
    store.save(answer(1, kNow, 1));
    EXPECT_EQ(fileBytes(path), contents({ .answers = { answer(1, kNow, 1) } }));

    // An unreadable file fails with the read error and stays as it was.
    writeFile(path, "{}");
    ::chmod(QFile::encodeName(path).constData(), 0);
    if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
        EXPECT_THROW(store.save(answer(1, kNow, 1)), FileError);
        ::chmod(QFile::encodeName(path).constData(), 0600);
        EXPECT_EQ(fileBytes(path), QByteArray("{}"));
    }
    ::chmod(QFile::encodeName(path).constData(), 0600);
}

TEST_F(AIResultStoreTest, cancelledSavesWriteNothing)
{
    store.save(answer(1, kNow, 1));
    const QByteArray before = fileBytes(path);
    CancellationToken token;
    token.cancel();
    EXPECT_THROW(store.save(note(kNow, kNow, 1), token), CancellationError);
    EXPECT_THROW(store.save(narrative("A", kNow, 1), token), CancellationError);
    EXPECT_EQ(fileBytes(path), before);

    // The check comes before the read: even a damaged file gives the cancellation.
    writeFile(path, "damaged");
    EXPECT_THROW(store.save(note(kNow, kNow, 1), token), CancellationError);
}

TEST_F(AIResultStoreTest, concurrentSavesFromEightThreadsLoseNothing)
{
    constexpr int perThread = 6;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([this, t] {
            // Every thread has its own instance; the lock is shared by all.
            const AIResultStore own(folder);
            for (int i = 0; i < perThread; ++i) {
                own.save(answer(t * perThread + i, kNow, 1));
                own.save(narrative(QStringLiteral("T%1-%2").arg(t).arg(i), kNow - t * perThread - i, 1));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const AIResultStore::Loaded loaded = store.load(1, kNow);
    QSet<QUuid> ids;
    for (const SavedAnswer& saved : loaded.answers)
        ids.insert(saved.id);
    EXPECT_EQ(ids.size(), 8 * perThread);
    const QList<SavedTimelineNarrative> timeline = store.loadTimeline(1, kNow);
    ASSERT_EQ(timeline.size(), 8 * perThread);
    for (qsizetype i = 1; i < timeline.size(); ++i)
        EXPECT_GT(timeline.at(i - 1).generatedAt, timeline.at(i).generatedAt);
}
