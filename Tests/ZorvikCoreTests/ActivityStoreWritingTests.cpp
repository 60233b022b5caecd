#include "ActivityStoreTestSupport.h"
#include "DayCalendar.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorvik;
using namespace zorvik::test;

namespace {

class ActivityStoreWriting : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("activity.sqlite");
    ActivityStore store { QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite };
    DayCalendar calendar { "Europe/Berlin" };

    QString count(const char* table)
    {
        return RawDatabase(path).scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table).toUtf8().constData());
    }
    QString appshots() const { return dir.filePath("Appshots"); }
};

ActivityEvent appshotEvent(const QString& id, std::optional<qint64> width, std::optional<qint64> height)
{
    ActivityEvent event = storeEvent(id, 1700000000, ActivityKind::appshot);
    event.appshot = Appshot { .imageWidth = width, .imageHeight = height };
    return event;
}

} // namespace

TEST_F(ActivityStoreWriting, AppendStoresTheEventWithItsFoldedSearchRowOnce)
{
    ActivityEvent event = contentEvent("E1", 1700000000.25, QString::fromUtf8("Réunion ＡＢＣ"), "Café Notes");
    event.note = "Straße";
    store.append(event);
    store.append(event); // an id stored already is kept as it is
    EXPECT_EQ(count("activity_events"), "1");
    EXPECT_EQ(count("activity_search"), "1");
    RawDatabase raw(path);
    EXPECT_EQ(raw.scalar("SELECT occurred_at || '|' || kind || '|' || app_id FROM activity_events"),
              "1700000000.25|content_changed|org.gnome.TextEditor");
    EXPECT_EQ(raw.scalar("SELECT metadata || '|' || captured FROM activity_search WHERE event_id = 'E1'"),
              "text editor\ncafe notes\nstrasse|reunion abc");
    EXPECT_EQ(store.event("E1"), event);
}

TEST_F(ActivityStoreWriting, AFailedSearchRowRollsTheEventBack)
{
    RawDatabase(path).exec("CREATE TRIGGER refuse BEFORE INSERT ON activity_search BEGIN "
                           "SELECT RAISE(ABORT, 'refused'); END;");
    const auto error = storeError([&] { store.append(storeEvent("E1", 1700000000)); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errorCase(), ActivityStoreError::Case::database);
    EXPECT_EQ(error->operation(), "store search text");
    EXPECT_EQ(count("activity_events"), "0");

    // The store goes on working once the cause is gone.
    RawDatabase(path).exec("DROP TRIGGER refuse");
    store.append(storeEvent("E1", 1700000000));
    EXPECT_EQ(count("activity_events"), "1");
}

TEST_F(ActivityStoreWriting, InvalidDatesAreRefusedBeforeAnythingIsStored)
{
    const double infinity = std::numeric_limits<double>::infinity();
    ActivityEvent ended = storeEvent("E1", 1700000000);
    ended.endedAt = infinity;
    for (const ActivityEvent& event : { storeEvent("E0", std::nan("")), ended }) {
        const auto error = storeError([&] { store.append(event); });
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::invalidDate());
    }
    EXPECT_EQ(count("activity_events"), "0");
}

TEST_F(ActivityStoreWriting, ContentIsStoredOncePerTextTitleAndDay)
{
    const Instant morning = calendar.instant(2024, 3, 5, 9);
    const Instant day = calendar.startOfDay(morning);
    EXPECT_TRUE(store.appendContent(contentEvent("C1", morning, "Meeting notes\nAgenda"), day));
    // Same text, same title, same day: not stored.
    EXPECT_FALSE(store.appendContent(contentEvent("C2", morning + 60, "Meeting notes\nAgenda"), day));
    // Decorations of the title do not make it another title.
    EXPECT_FALSE(store.appendContent(contentEvent("C3", morning + 70, "Meeting notes\nAgenda", "● notes.md"), day));
    // A line whose letters are known (a clock, a counter) adds no new text.
    EXPECT_FALSE(store.appendContent(contentEvent("C4", morning + 80, "Meeting notes 2\nAgenda"), day));
    // Another window title, or another application: stored.
    EXPECT_TRUE(store.appendContent(contentEvent("C5", morning + 90, "Meeting notes\nAgenda", "plan.md"), day));
    EXPECT_TRUE(store.appendContent(
        contentEvent("C6", morning + 100, "Meeting notes\nAgenda", "notes.md", "org.kde.kate"), day));
    // New words under the same title: stored.
    EXPECT_TRUE(store.appendContent(contentEvent("C7", morning + 110, "Meeting notes\nAgenda\nBudget"), day));

    // The next day the same text is stored again.
    const Instant tomorrow = calendar.instant(2024, 3, 6, 9);
    EXPECT_TRUE(store.appendContent(contentEvent("C8", tomorrow, "Meeting notes\nAgenda"),
                                    calendar.startOfDay(tomorrow)));
    EXPECT_EQ(count("activity_events"), "5");
    EXPECT_EQ(count("activity_search"), "5");
}

TEST_F(ActivityStoreWriting, ContentComparisonLooksOnlyAtEarlierRecentContent)
{
    const Instant noon = calendar.instant(2024, 3, 5, 12);
    const Instant day = calendar.startOfDay(noon);
    // Content stored after the new event's own time is not consulted.
    store.append(contentEvent("Later", noon + 600, "Draft"));
    EXPECT_TRUE(store.appendContent(contentEvent("Now", noon, "Draft"), day));

    // Only the newest eight comparable texts count.
    for (int i = 0; i < 9; ++i)
        store.append(contentEvent(QStringLiteral("Old%1").arg(i), noon + 1000 + i, QStringLiteral("Text %1 word%2")
                                      .arg(i).arg(QChar(u'a' + i))));
    EXPECT_FALSE(store.appendContent(contentEvent("Eighth", noon + 2000, "Text 1 wordb"), day));
    EXPECT_TRUE(store.appendContent(contentEvent("Ninth", noon + 2001, "Text 0 worda"), day));

    const auto error = storeError([&] { store.appendContent(storeEvent("Plain", noon), day); });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::invalidPayload());
    EXPECT_TRUE(storeError([&] { store.appendContent(contentEvent("X", noon, "x"), std::nan("")); }));
}

TEST_F(ActivityStoreWriting, AppshotImageIsStoredPrivatelyUnderItsID)
{
    const QByteArray jpeg("\xFF\xD8\xFF\xE0 image bytes \xFF\xD9", 20);
    store.appendAppshot(appshotEvent("6B0D-aa", 800, 600), jpeg);
    const QString image = appshots() + "/6B0D-aa.jpg";
    EXPECT_EQ(permissions(appshots()), 0700u);
    EXPECT_EQ(permissions(image), 0600u);
    EXPECT_EQ(QDir(appshots()).entryList(QDir::Files | QDir::Hidden), QStringList { "6B0D-aa.jpg" });
    EXPECT_EQ(store.appshotImage("6B0D-aa"), jpeg);
    EXPECT_EQ(store.appshotImageURL("6B0D-aa"), QUrl::fromLocalFile(image));
    EXPECT_TRUE(store.event("6B0D-aa").has_value());

    // An appshot without an image is stored without a file.
    store.appendAppshot(appshotEvent("NoImage", std::nullopt, std::nullopt), std::nullopt);
    EXPECT_TRUE(store.event("NoImage").has_value());
    EXPECT_FALSE(store.appshotImage("NoImage").has_value());
    EXPECT_FALSE(store.appshotImage("../activity").has_value());
}

TEST_F(ActivityStoreWriting, AppshotImagesAreReadBackOnlyWithinTheirBound)
{
    store.appendAppshot(appshotEvent("Large", 800, 600), QByteArray("\xFF\xD8\xFF\xD9", 4));
    const QString image = appshots() + "/Large.jpg";
    // Sparse files of the bound and one byte more: the larger is no image and is never read.
    ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), ActivityStore::maximumAppshotImageBytes), 0);
    EXPECT_EQ(store.appshotImage("Large")->size(), ActivityStore::maximumAppshotImageBytes);
    ASSERT_EQ(::truncate(QFile::encodeName(image).constData(), ActivityStore::maximumAppshotImageBytes + 1), 0);
    EXPECT_FALSE(store.appshotImage("Large").has_value());

    // Anything but a regular file there is a read failure, at once.
    QFile::remove(image);
    ASSERT_EQ(::mkfifo(QFile::encodeName(image).constData(), 0600), 0);
    std::optional<ActivityStoreError> error;
    EXPECT_TRUE(finishesWithin(5, { image }, [&] { error = storeError([&] { store.appshotImage("Large"); }); }));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, ActivityStoreError::fileSystem("read appshot image", EINVAL));
}

TEST_F(ActivityStoreWriting, UnusableAppshotsAreRefusedBeforeAnyFileIsTouched)
{
    const QByteArray jpeg("jpeg");
    const struct {
        ActivityEvent event;
        std::optional<QByteArray> image;
    } cases[] = {
        { appshotEvent("../escape", 800, 600), jpeg },
        { appshotEvent("a/b", 800, 600), jpeg },
        { appshotEvent(QString(65, 'a'), 800, 600), jpeg },
        { appshotEvent(QString::fromUtf8("café"), 800, 600), jpeg },
        { appshotEvent("Declared", 800, 600), std::nullopt },
        { appshotEvent("ZeroWidth", 0, 600), jpeg },
        { storeEvent("NotAnAppshot", 1700000000), std::nullopt },
    };
    for (const auto& c : cases) {
        const auto error = storeError([&] { store.appendAppshot(c.event, c.image); });
        ASSERT_TRUE(error);
        EXPECT_EQ(*error, ActivityStoreError::invalidPayload()) << c.event.id.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(appshots()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("escape.jpg")));
    EXPECT_EQ(count("activity_events"), "0");

    // An image whose event cannot be stored is removed again.
    ActivityEvent undated = appshotEvent("Undated", 800, 600);
    undated.occurredAt = std::nan("");
    EXPECT_TRUE(storeError([&] { store.appendAppshot(undated, jpeg); }));
    EXPECT_EQ(QDir(appshots()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(ActivityStoreWriting, OrphanedAppshotImagesAreSweptAway)
{
    store.removeOrphanedAppshotImages(); // no folder yet: nothing to do
    EXPECT_FALSE(QFileInfo::exists(appshots()));

    store.appendAppshot(appshotEvent("Kept", 8, 8), QByteArray("jpeg"));
    store.append(storeEvent("Window", 1700000001));
    for (const char* name : { "Window.jpg", "Gone.jpg", "notes.txt", ".abc.tmp", "Kept.png" }) {
        QFile file(appshots() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    store.removeOrphanedAppshotImages();
    EXPECT_EQ(QDir(appshots()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList { "Kept.jpg" });
}
