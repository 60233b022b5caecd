#include "DayCalendar.h"
#include "Demo/DemoAppshot.h"
#include "Demo/DemoContent.h"
#include "Panel/PanelPages.h"
#include "Timeline/TimelineViewController.h"
#include "Graphemes.h"
#include "L10n.h"

#include <QMap>
#include <QWidget>

#include <algorithm>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {
const QString kZone = QStringLiteral("Europe/Berlin");
} // namespace

TEST(DemoContent, DaysAgoChooseTheVariantAndTheDate)
{
    const DayCalendar calendar(kZone);
    const Instant now = calendar.instant(2026, 6, 17, 20, 5);
    struct Case {
        int daysAgo;
        const char* eyebrow;
        int dayOfMonth;
        const char* focusDelta;
    };
    const Case cases[] = {
        { -1, "A little more clarity", 17, "+34m from yesterday" },
        { 0, "A little more clarity", 17, "+34m from yesterday" },
        { 1, "Finding the right shape", 16, "+32m from the day before" },
        { 2, "A promising beginning", 15, "A steady start" },
        // Earlier days all show the earliest review, two days back.
        { 5, "A promising beginning", 15, "A steady start" },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.daysAgo);
        const DayReview review = DemoContent::review(row.daysAgo, now, calendar);
        EXPECT_EQ(review.eyebrow, QString::fromUtf8(row.eyebrow));
        EXPECT_EQ(review.date, calendar.startOfDay(2026, 6, row.dayOfMonth));
        EXPECT_EQ(review.focusDelta, QString::fromUtf8(row.focusDelta));
        EXPECT_EQ(review.highlights.size(), 3);
        EXPECT_EQ(review.suggestions.size(), 2);
        ASSERT_EQ(review.activities.size(), 5);

        const QList<TimelineSummary> recaps = DemoContent::timelineSummaries(row.daysAgo, now, calendar);
        ASSERT_EQ(recaps.size(), 3);
        const int starts[3][2] = { { 15, 0 }, { 10, 30 }, { 9, 30 } };
        const int activity[3] = { 4, 2, 1 };
        for (int index = 0; index < 3; ++index) {
            const TimelineSummary& recap = recaps.at(index);
            // The id keeps the days-ago as asked, unclamped.
            EXPECT_EQ(recap.id, QStringLiteral("demo-%1-%2").arg(row.daysAgo).arg(index));
            EXPECT_EQ(recap.startedAt,
                      calendar.instant(2026, 6, row.dayOfMonth, starts[index][0], starts[index][1]));
            EXPECT_EQ(recap.endedAt - recap.startedAt, 1800);
            EXPECT_EQ(recap.title, review.activities.at(activity[index]).title);
            EXPECT_EQ(recap.details, review.activities.at(activity[index]).detail + QStringLiteral("\n\n") + review.summary);
            EXPECT_TRUE(recap.sourceEventIDs.isEmpty());
            EXPECT_FALSE(recap.isInProgress);
            EXPECT_FALSE(recap.skillSuggestion);
        }
        // Only today itself lists the builder in its newest recap.
        EXPECT_EQ(recaps.at(0).applications.at(1).applicationID == DemoContent::builder().id, row.daysAgo == 0);
    }
}

TEST(DemoContent, FormatsTimesAndDurations)
{
    const DayCalendar calendar(kZone);
    const DayReview review = DemoContent::review(0, calendar.instant(2026, 6, 17, 8, 0), calendar);
    EXPECT_EQ(review.focusTime, QStringLiteral("3h 42m"));
    EXPECT_EQ(review.activities.at(0).time, QStringLiteral("09:12"));
    EXPECT_EQ(review.activities.at(0).duration, QStringLiteral("12m"));
    EXPECT_EQ(review.activities.at(2).duration, QStringLiteral("1h 18m"));
    EXPECT_EQ(review.suggestions.at(1).duration, QStringLiteral("45 min"));
    EXPECT_EQ(review.highlights.at(0).id, QStringLiteral("today-panel"));
    EXPECT_EQ(review.highlights.at(0).symbol, QStringLiteral("macwindow"));
}

TEST(DemoContent, DaylightSavingDaysKeepTheirClockTimes)
{
    const DayCalendar calendar(kZone);
    // Clocks went forward on 29 March and back on 25 October 2026 at night.
    for (const int dayOfMonth : { 29, 25 }) {
        const int month = dayOfMonth == 29 ? 3 : 10;
        const Instant now = calendar.instant(2026, month, dayOfMonth, 22, 0);
        const DayReview review = DemoContent::review(0, now, calendar);
        EXPECT_EQ(review.date, calendar.startOfDay(2026, month, dayOfMonth));
        EXPECT_EQ(review.activities.at(4).time, QStringLiteral("15:20"));
        const QList<TimelineSummary> recaps = DemoContent::timelineSummaries(0, now, calendar);
        EXPECT_EQ(calendar.components(recaps.at(0).startedAt).hour, 15);
        EXPECT_EQ(calendar.components(recaps.at(2).startedAt).minute, 30);

        // The appshot sits a fixed 14 h 12 min after midnight, so on these days the clock reads an hour off.
        const QList<ActivityEvent> appshots = DemoAppshot::events(review.date, 0);
        ASSERT_EQ(appshots.size(), 1);
        EXPECT_EQ(calendar.components(appshots.at(0).occurredAt).hour, month == 3 ? 15 : 13);
    }
    // The day before the change in spring has 24 hours; two days back counts calendar days.
    const DayReview earlier = DemoContent::review(2, calendar.instant(2026, 3, 30, 12, 0), calendar);
    EXPECT_EQ(earlier.date, calendar.startOfDay(2026, 3, 28));
}

TEST(DemoAppshot, OneSampleOnTodayOnly)
{
    const DayCalendar calendar(kZone);
    const Instant day = calendar.startOfDay(2026, 6, 17);
    EXPECT_TRUE(DemoAppshot::events(day, 1).isEmpty());
    EXPECT_TRUE(DemoAppshot::events(day, 2).isEmpty());
    const QList<ActivityEvent> events = DemoAppshot::events(day, 0);
    ASSERT_EQ(events.size(), 1);
    const ActivityEvent& event = events.at(0);
    EXPECT_EQ(event.id, QStringLiteral("demo-appshot"));
    EXPECT_EQ(event.occurredAt, day + 51120);
    EXPECT_EQ(event.kind, ActivityKind::appshot);
    ASSERT_TRUE(event.content);
    EXPECT_EQ(Graphemes::count(event.content->text), 144);
    EXPECT_EQ(event.content->text.count(QLatin1Char('\n')), 3);
    EXPECT_EQ(event.content->visitedNodes, 182);
    ASSERT_TRUE(event.appshot);
    EXPECT_EQ(event.appshot->imageWidth, 1600);
    EXPECT_EQ(event.appshot->imageHeight, 1000);
    EXPECT_FALSE(event.appshot->imageGap);
    EXPECT_FALSE(event.appshot->textGap);
    // It survives the stored form.
    EXPECT_EQ(ActivityEvent::decode(event.encoded()), event);
}

TEST(DemoAppshot, ThePreviewTimelineOfTodayShowsTheSampleAppshot)
{
    for (const int daysAgo : { 0, 1 }) {
        const std::unique_ptr<QWidget> page = PanelPages::available().makePreviewTimeline(daysAgo);
        auto* timeline = page->findChild<TimelineViewController*>();
        ASSERT_NE(timeline, nullptr);
        const bool shown = std::any_of(timeline->moments().begin(), timeline->moments().end(), [](const ActivityEvent& event) {
            return event.id == QLatin1String(DemoAppshot::eventID);
        });
        EXPECT_EQ(shown, daysAgo == 0) << daysAgo;
        std::optional<QImage> thumbnail;
        ActivityEvent sample;
        sample.id = QString::fromLatin1(DemoAppshot::eventID);
        ASSERT_TRUE(timeline->loadAppshotThumbnail);
        timeline->loadAppshotThumbnail(sample, [&](std::optional<QImage> image) { thumbnail = image; });
        EXPECT_TRUE(thumbnail && thumbnail->size() == DemoAppshot::image().size()) << daysAgo;
    }
}

TEST(DemoAppshot, DrawsTheEditorWindow)
{
    const QImage& image = DemoAppshot::image();
    ASSERT_EQ(image.size(), QSize(400, 250));
    EXPECT_EQ(&image, &DemoAppshot::image());
    const auto near = [](QColor actual, QColor expected) {
        return std::abs(actual.red() - expected.red()) <= 2 && std::abs(actual.green() - expected.green()) <= 2
            && std::abs(actual.blue() - expected.blue()) <= 2;
    };
    EXPECT_TRUE(near(image.pixelColor(200, 10), QColor::fromRgbF(0.17f, 0.17f, 0.19f))) << "title bar";
    EXPECT_TRUE(near(image.pixelColor(5, 200), QColor::fromRgbF(0.15f, 0.15f, 0.17f))) << "sidebar";
    EXPECT_TRUE(near(image.pixelColor(380, 240), QColor::fromRgbF(0.12f, 0.12f, 0.13f))) << "editor";
    // The first code row starts with a pink segment at x 108…142.
    const QColor pink = image.pixelColor(125, 41);
    EXPECT_GT(pink.red(), 200);
    EXPECT_LT(pink.green(), 140);
    // The eighth row is empty.
    EXPECT_TRUE(near(image.pixelColor(125, 38 + 17 * 7 + 3), QColor::fromRgbF(0.12f, 0.12f, 0.13f)));
    // A window dot is reddish.
    EXPECT_GT(image.pixelColor(14, 11).red(), 180);
}

TEST(DemoContent, ThePreviewOverviewCountsActivationsAndKeepsTheHighlightsAsMoments)
{
    const DayCalendar calendar(kZone);
    const Instant now = calendar.instant(2026, 6, 17, 20, 5);
    const DayReview review = DemoContent::review(0, now, calendar);
    const DayHistorySnapshot day = DemoContent::daySnapshot(0, now, calendar);
    EXPECT_EQ(day.day, review.date);
    ASSERT_EQ(day.moments.size(), review.highlights.size());
    for (qsizetype i = 0; i < day.moments.size(); ++i) {
        EXPECT_EQ(day.moments[i].id, review.highlights[i].id);
        EXPECT_EQ(day.moments[i].occurredAt, review.date + 32'400 + double(i) * 1'800);
        EXPECT_EQ(*day.moments[i].note, review.highlights[i].title + "\n" + review.highlights[i].detail);
    }
    QMap<QString, int> activations;
    for (const ActivityEvent& event : day.events)
        if (event.kind == ActivityKind::appActivated)
            ++activations[event.context.applicationID];
    EXPECT_EQ(activations.value(DemoContent::firefox().id), 24);
    EXPECT_EQ(activations.value(DemoContent::textEditor().id), 16);
    EXPECT_EQ(activations.value(DemoContent::builder().id), 12);
    EXPECT_EQ(activations.value(DemoContent::musicPlayer().id), 8);
    EXPECT_EQ(day.events.size(), 60 + day.moments.size());
    EXPECT_EQ(day.events.mid(60), day.moments);
}

TEST(DemoContent, EveryTextHasItsChineseTranslation)
{
    const DayCalendar calendar(kZone);
    const Instant now = calendar.instant(2026, 6, 17, 12, 0);
    QStringList texts;
    for (int daysAgo = 0; daysAgo <= 2; ++daysAgo) {
        const DayReview review = DemoContent::review(daysAgo, now, calendar);
        texts << review.eyebrow << review.headline << review.summary;
        if (daysAgo == 2)
            texts << review.focusDelta;
        for (const ReviewHighlight& highlight : review.highlights)
            texts << highlight.title << highlight.detail;
        for (const TomorrowSuggestion& suggestion : review.suggestions)
            texts << suggestion.title << suggestion.detail;
        for (const ActivityEntry& activity : review.activities)
            texts << activity.title << activity.detail;
        for (const TimelineSummary& recap : DemoContent::timelineSummaries(daysAgo, now, calendar))
            texts << recap.body;
    }
    texts << QStringLiteral("%dh %02dm") << QStringLiteral("%dm") << QStringLiteral("%d min")
          << QStringLiteral("+%dm from yesterday") << QStringLiteral("+%dm from the day before");
    for (const QString& text : texts)
        EXPECT_NE(L10n::text(text, AppLanguage::simplifiedChinese), text) << text.toStdString();
    EXPECT_EQ(L10n::formatIn(AppLanguage::simplifiedChinese, QStringLiteral("%dh %02dm"), { 1, 8 }),
              QStringLiteral("1 小时 08 分"));
}
