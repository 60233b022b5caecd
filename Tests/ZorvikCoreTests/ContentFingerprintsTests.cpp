#include "ContentFingerprints.h"

#include "Clock.h"
#include "DayCalendar.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const char* name(ContentChange change)
{
    switch (change) {
    case ContentChange::unchanged: return "unchanged";
    case ContentChange::noNewText: return "noNewText";
    case ContentChange::changed: return "changed";
    }
    return "?";
}

// A handle whose identity is its id; the label differs between reads of the
// same window, so plain equality would be the wrong test.
struct Handle {
    int id = 0;
    QString label;
};

class Fingerprints : public ::testing::Test {
protected:
    DayCalendar calendar { QStringLiteral("Europe/Berlin") };
    ManualClock clock { calendar.instant(2024, 3, 5, 9, 30) };
    int predicateCalls = 0;
    ContentFingerprints<Handle> memory { 64, [this](const Handle& a, const Handle& b) {
                                            ++predicateCalls;
                                            return a.id == b.id;
                                        } };

    Instant today() const { return calendar.startOfDay(clock.now()); }

    const char* record(const QString& text, int window = 1, std::optional<QString> title = QStringLiteral("Notes"),
                       qint32 process = 100)
    {
        return name(memory.record(text, process, Handle { window, QStringLiteral("read %1").arg(clock.now()) },
                                  title, today()));
    }
};

TEST_F(Fingerprints, FirstTextIsChangedAndARepeatIsNot)
{
    EXPECT_STREQ(record("Draft one"), "changed");
    EXPECT_STREQ(record("Draft one"), "unchanged");
    EXPECT_STREQ(record(QString::fromUtf8("● Draft one")), "unchanged");
    EXPECT_STREQ(record("Draft one\nand more"), "changed");
}

TEST_F(Fingerprints, RemembersTheLastEightTextsAndComparesOlderOnesByBaseline)
{
    // Each text adds one line of new letters to the one before.
    QStringList texts;
    QString text = QStringLiteral("start");
    for (const char* word : { "alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india" }) {
        text += QStringLiteral("\n") + QLatin1String(word);
        texts.append(text);
    }
    for (const QString& t : texts)
        ASSERT_STREQ(record(t), "changed");

    // Texts two to nine are known by digest: switching back to them is not new.
    EXPECT_STREQ(record(texts.at(1)), "unchanged");
    EXPECT_STREQ(record(texts.at(4)), "unchanged");
    // The first one has dropped out of the digests; against the baseline
    // (the ninth text) it only removes lines.
    EXPECT_STREQ(record(texts.at(0)), "noNewText");
    // Those reads left the baseline and digests alone.
    EXPECT_STREQ(record(texts.at(1)), "unchanged");
    EXPECT_STREQ(record(texts.at(8) + "\njuliet"), "changed");
    // Now the second text has dropped out too.
    EXPECT_STREQ(record(texts.at(1)), "noNewText");
    EXPECT_STREQ(record(texts.at(2)), "unchanged");
}

TEST_F(Fingerprints, ComparesWithTheLastChangedTextNotThePreviousRead)
{
    EXPECT_STREQ(record("Counter"), "changed");
    EXPECT_STREQ(record("Counter\n1"), "noNewText");
    EXPECT_STREQ(record("Counter\n1\n2"), "noNewText");
    EXPECT_STREQ(record("Counter\n1\n2\n3"), "noNewText");
    // One line more than the read before, four more than the baseline.
    EXPECT_STREQ(record("Counter\n1\n2\n3\n4"), "changed");
    EXPECT_STREQ(record("Counter\n1\n2\n3\n4\n5"), "noNewText");
}

TEST_F(Fingerprints, ANewDayTitleWindowOrProcessStartsAfresh)
{
    EXPECT_STREQ(record("Same text"), "changed");

    // Titles compare by their keys: decorations share the entry.
    EXPECT_STREQ(record("Same text", 1, QStringLiteral("(3) Notes")), "unchanged");
    EXPECT_STREQ(record("Same text", 1, QString::fromUtf8("● Notes - Audio playing")), "unchanged");
    EXPECT_STREQ(record("Same text", 1, QStringLiteral("Notes 2")), "changed");
    EXPECT_STREQ(record("Same text", 1, std::nullopt), "changed");
    EXPECT_STREQ(record("Same text", 1, std::nullopt), "unchanged");
    EXPECT_STREQ(record("Same text", 1, QString()), "changed");
    EXPECT_STREQ(record("Same text", 2), "changed");
    EXPECT_STREQ(record("Same text", 1, QStringLiteral("Notes"), 101), "changed");
    EXPECT_STREQ(record("Same text"), "unchanged");

    // Just after midnight the same text is new again.
    clock.set(calendar.instant(2024, 3, 6, 0, 0, 1));
    EXPECT_STREQ(record("Same text"), "changed");
    EXPECT_STREQ(record("Same text"), "unchanged");
}

TEST_F(Fingerprints, HoldsItsCapacityAndDropsTheLeastRecentlyRecorded)
{
    for (int window = 0; window < 64; ++window)
        ASSERT_STREQ(record("Text", window), "changed");
    // Recording window 0 again makes it the most recent.
    EXPECT_STREQ(record("Text", 0), "unchanged");
    // The 65th window pushes out window 1, now the oldest.
    EXPECT_STREQ(record("Text", 64), "changed");
    EXPECT_STREQ(record("Text", 0), "unchanged");
    EXPECT_STREQ(record("Text", 64), "unchanged");
    EXPECT_STREQ(record("Text", 1), "changed");  // pushes out window 2
    EXPECT_STREQ(record("Text", 3), "unchanged");
    EXPECT_STREQ(record("Text", 2), "changed");

    memory.removeAll();
    EXPECT_STREQ(record("Text", 0), "changed");
    EXPECT_STREQ(record("Text", 64), "changed");
}

TEST_F(Fingerprints, CapacityBelowOneIsOne)
{
    for (const qint64 capacity : { qint64(0), qint64(-5) }) {
        ContentFingerprints<int> small(capacity, [](int a, int b) { return a == b; });
        EXPECT_EQ(small.capacity(), 1);
        EXPECT_EQ(small.record("Text", 1, 1, std::nullopt, 0), ContentChange::changed);
        EXPECT_EQ(small.record("Text", 1, 1, std::nullopt, 0), ContentChange::unchanged);
        EXPECT_EQ(small.record("Text", 1, 2, std::nullopt, 0), ContentChange::changed);
        EXPECT_EQ(small.record("Text", 1, 1, std::nullopt, 0), ContentChange::changed);
    }
}

TEST_F(Fingerprints, AsksThePredicateOnlyWhereProcessAndTitleMatch)
{
    record("Text", 1, QStringLiteral("Notes"), 100);
    record("Text", 2, QStringLiteral("Mail"), 100);
    record("Text", 3, QStringLiteral("Notes"), 200);
    predicateCalls = 0;
    EXPECT_STREQ(record("Text", 4, QStringLiteral("Other"), 100), "changed");
    EXPECT_EQ(predicateCalls, 0);
    EXPECT_STREQ(record("Text", 1, QStringLiteral("(2) Notes"), 100), "unchanged");
    EXPECT_EQ(predicateCalls, 1);
}

} // namespace
