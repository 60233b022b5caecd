#include "DemoContent.h"

#include "L10n.h"

#include <algorithm>
#include <cmath>
#include <array>

#include <QtGlobal>

namespace zorvik {

namespace {


enum class Variant { today, yesterday, earlier };

Variant variantOf(int daysAgo)
{
    if (daysAgo == 1)
        return Variant::yesterday;
    if (daysAgo >= 2)
        return Variant::earlier;
    return Variant::today;
}

struct HighlightRow {
    const char* id;
    const char* title;
    const char* detail;
    const char* symbol;
};

struct SuggestionRow {
    const char* id;
    const char* title;
    const char* detail;
    int minutes;
};

struct ActivityRow {
    int hour;
    int minute;
    const char* title;
    const char* detail;
    const char* symbol;
    int durationMinutes;
};

struct VariantTable {
    const char* eyebrow;
    const char* headline;
    const char* summary;
    int focusHours;
    int focusMinutes;
    const char* deltaFormat; // with deltaMinutes; a plain text when deltaMinutes is 0
    int deltaMinutes;
    std::array<HighlightRow, 3> highlights;
    std::array<SuggestionRow, 2> suggestions;
    std::array<ActivityRow, 5> activities;
    std::array<const char*, 3> bodies;
};

const VariantTable& table(Variant variant)
{
    static const VariantTable today {
        QT_TRANSLATE_NOOP("zorvik::L10n", "A little more clarity"),
        QT_TRANSLATE_NOOP("zorvik::L10n", "Small steps. Real progress."),
        QT_TRANSLATE_NOOP("zorvik::L10n", "You shaped Zorvik\u2019s first screen and found a calmer way to tell the day\u2019s story. A focused morning "
        "gave the idea something you can see."),
        3, 42, QT_TRANSLATE_NOOP("zorvik::L10n", "+%dm from yesterday"), 34,
        { { { "today-panel", QT_TRANSLATE_NOOP("zorvik::L10n", "The first panel took shape"), QT_TRANSLATE_NOOP("zorvik::L10n", "A small home for today and tomorrow."), "macwindow" },
            { "today-design", QT_TRANSLATE_NOOP("zorvik::L10n", "Found a calmer visual rhythm"), QT_TRANSLATE_NOOP("zorvik::L10n", "Warm accents, quiet cards, room to read."), "paintpalette" },
            { "today-story", QT_TRANSLATE_NOOP("zorvik::L10n", "Made the story easier to read"), QT_TRANSLATE_NOOP("zorvik::L10n", "A useful recap in just a few sentences."),
              "text.alignleft" } } },
        { { { "today-review", QT_TRANSLATE_NOOP("zorvik::L10n", "Try it with a real day in mind"), QT_TRANSLATE_NOOP("zorvik::L10n", "Check whether the recap feels useful."), 25 },
            { "today-refine", QT_TRANSLATE_NOOP("zorvik::L10n", "Polish the little interactions"), QT_TRANSLATE_NOOP("zorvik::L10n", "Explore dates, details, and quiet states."), 45 } } },
        { { { 9, 12, QT_TRANSLATE_NOOP("zorvik::L10n", "Started with a small plan"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 Today\u2019s priorities"), "checklist", 12 },
            { 9, 35, QT_TRANSLATE_NOOP("zorvik::L10n", "Explored the look and feel"), QT_TRANSLATE_NOOP("zorvik::L10n", "Firefox \u00b7 Native desktop inspiration"), "safari", 52 },
            { 10, 45, QT_TRANSLATE_NOOP("zorvik::L10n", "Built the first Zorvik panel"), QT_TRANSLATE_NOOP("zorvik::L10n", "Builder \u00b7 The daily overview"), "hammer", 78 },
            { 14, 10, QT_TRANSLATE_NOOP("zorvik::L10n", "Refined the small details"), QT_TRANSLATE_NOOP("zorvik::L10n", "Builder \u00b7 Spacing and interactions"), "slider.horizontal.3", 43 },
            { 15, 20, QT_TRANSLATE_NOOP("zorvik::L10n", "Read it with fresh eyes"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 Review and next steps"), "text.book.closed", 37 } } },
        { QT_TRANSLATE_NOOP("zorvik::L10n", "You read the daily review with fresh eyes and saved notes for the next pass. The focus was making the recap "
          "useful and tomorrow\u2019s priorities easy to find."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You built the first Zorvik panel in Builder, then compared it with the product notes. The daily overview "
          "gained its first working layout and a clearer story."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You explored native desktop interfaces in Firefox and collected ideas in Text Editor. The references helped "
          "settle the spacing, warm accents, and quieter visual rhythm.") },
    };
    static const VariantTable yesterday {
        QT_TRANSLATE_NOOP("zorvik::L10n", "Finding the right shape"),
        QT_TRANSLATE_NOOP("zorvik::L10n", "Less, but a little better."),
        QT_TRANSLATE_NOOP("zorvik::L10n", "You gave Zorvik a clearer direction and made room for what matters. A few good decisions turned a loose idea "
        "into a simple plan."),
        3, 8, QT_TRANSLATE_NOOP("zorvik::L10n", "+%dm from the day before"), 32,
        { { { "yesterday-direction", QT_TRANSLATE_NOOP("zorvik::L10n", "A clearer direction"), QT_TRANSLATE_NOOP("zorvik::L10n", "A quiet daily review, one click away."), "sparkles" },
            { "yesterday-inspiration", QT_TRANSLATE_NOOP("zorvik::L10n", "Found a visual starting point"), QT_TRANSLATE_NOOP("zorvik::L10n", "Native controls and a warmer palette."),
              "paintpalette" },
            { "yesterday-scope", QT_TRANSLATE_NOOP("zorvik::L10n", "Kept the first step small"), QT_TRANSLATE_NOOP("zorvik::L10n", "Start with the panel and its story."),
              "checkmark.circle" } } },
        { { { "yesterday-prototype", QT_TRANSLATE_NOOP("zorvik::L10n", "Give the panel a first shape"), QT_TRANSLATE_NOOP("zorvik::L10n", "Build the summary and tomorrow sections."), 45 },
            { "yesterday-copy", QT_TRANSLATE_NOOP("zorvik::L10n", "Write a day worth remembering"), QT_TRANSLATE_NOOP("zorvik::L10n", "Try a short, useful example review."), 20 } } },
        { { { 9, 20, QT_TRANSLATE_NOOP("zorvik::L10n", "Made space for the idea"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 Product thoughts"), "note.text", 28 },
            { 10, 5, QT_TRANSLATE_NOOP("zorvik::L10n", "Explored a few references"), QT_TRANSLATE_NOOP("zorvik::L10n", "Firefox \u00b7 Visual inspiration"), "safari", 46 },
            { 11, 10, QT_TRANSLATE_NOOP("zorvik::L10n", "Defined the daily experience"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 A simpler flow"), "square.and.pencil", 54 },
            { 14, 15, QT_TRANSLATE_NOOP("zorvik::L10n", "Chose a starting point"), QT_TRANSLATE_NOOP("zorvik::L10n", "Image Viewer \u00b7 Interface sketches"), "rectangle.on.rectangle", 35 },
            { 15, 30, QT_TRANSLATE_NOOP("zorvik::L10n", "Set up the next day"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 Three small priorities"), "checklist", 25 } } },
        { QT_TRANSLATE_NOOP("zorvik::L10n", "You reviewed the interface sketches and saved three small priorities for tomorrow. The next step was to give "
          "the panel its first working shape."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You brought the product notes together around a quiet daily review. The summary and tomorrow sections "
          "became the starting point for the first prototype."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You explored native desktop interfaces and collected visual references. Warm accents and a simpler layout "
          "gave the idea a clearer direction.") },
    };
    static const VariantTable earlier {
        QT_TRANSLATE_NOOP("zorvik::L10n", "A promising beginning"),
        QT_TRANSLATE_NOOP("zorvik::L10n", "An idea found its footing."),
        QT_TRANSLATE_NOOP("zorvik::L10n", "You explored a gentler way to look back on the day. The idea for Zorvik began to take shape through notes, "
        "sketches, and a little curiosity."),
        2, 36, QT_TRANSLATE_NOOP("zorvik::L10n", "A steady start"), 0,
        { { { "earlier-idea", QT_TRANSLATE_NOOP("zorvik::L10n", "Named the little idea"), QT_TRANSLATE_NOOP("zorvik::L10n", "Zorvik: a moment to look back."), "sun.max" },
            { "earlier-purpose", QT_TRANSLATE_NOOP("zorvik::L10n", "Found its everyday purpose"), QT_TRANSLATE_NOOP("zorvik::L10n", "Remember the day. Start tomorrow well."), "lightbulb" },
            { "earlier-privacy", QT_TRANSLATE_NOOP("zorvik::L10n", "Made privacy a priority"), QT_TRANSLATE_NOOP("zorvik::L10n", "A personal space that stays on your computer."),
              "lock.shield" } } },
        { { { "earlier-flow", QT_TRANSLATE_NOOP("zorvik::L10n", "Sketch the everyday moment"), QT_TRANSLATE_NOOP("zorvik::L10n", "What should the first click feel like?"), 25 },
            { "earlier-references", QT_TRANSLATE_NOOP("zorvik::L10n", "Collect a few visual references"), QT_TRANSLATE_NOOP("zorvik::L10n", "Look for calm, compact desktop interfaces."),
              20 } } },
        { { { 9, 45, QT_TRANSLATE_NOOP("zorvik::L10n", "Caught the first idea"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 A better daily reflection"), "note.text", 24 },
            { 10, 30, QT_TRANSLATE_NOOP("zorvik::L10n", "Looked around with curiosity"), QT_TRANSLATE_NOOP("zorvik::L10n", "Firefox \u00b7 Daily review tools"), "safari", 41 },
            { 11, 35, QT_TRANSLATE_NOOP("zorvik::L10n", "Explored the small moments"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 Everyday use cases"), "square.and.pencil", 38 },
            { 14, 20, QT_TRANSLATE_NOOP("zorvik::L10n", "Sketched a quieter approach"), QT_TRANSLATE_NOOP("zorvik::L10n", "Image Viewer \u00b7 Early concepts"), "pencil.and.outline", 31 },
            { 16, 10, QT_TRANSLATE_NOOP("zorvik::L10n", "Saved the useful thoughts"), QT_TRANSLATE_NOOP("zorvik::L10n", "Text Editor \u00b7 First principles"), "bookmark", 22 } } },
        { QT_TRANSLATE_NOOP("zorvik::L10n", "You saved the first principles in Text Editor and reviewed the early sketches. Keeping personal activity on "
          "your computer became part of the plan."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You explored everyday moments that a daily review could help remember. Notes and early sketches turned the "
          "idea into a simple flow."),
          QT_TRANSLATE_NOOP("zorvik::L10n", "You looked at daily review tools and gathered a few references. The idea began to take shape as a small, "
          "quiet place to reflect.") },
    };
    switch (variant) {
    case Variant::yesterday: return yesterday;
    case Variant::earlier: return earlier;
    case Variant::today: break;
    }
    return today;
}

QString tr(const char* text) { return L10n::tr(QString::fromUtf8(text)); }

QString hoursAndMinutes(int hours, int minutes) { return L10n::format("%dh %02dm", hours, minutes); }

QString duration(int minutes)
{
    if (minutes >= 60)
        return hoursAndMinutes(minutes / 60, minutes % 60);
    return L10n::format("%dm", minutes);
}

/// The instant at `hour`:`minute` on the day that starts at `dayStart`; the day's start when there is none.
Instant clockTime(Instant dayStart, int hour, int minute, const DayCalendar& calendar)
{
    const DayCalendar::Components day = calendar.components(dayStart);
    const Instant instant = calendar.instant(day.year, day.month, day.day, hour, minute);
    return std::isfinite(instant) ? instant : dayStart;
}

struct RecapRow {
    int hour;
    int minute;
    int activity;
};
constexpr std::array<RecapRow, 3> kRecaps { { { 15, 0, 4 }, { 10, 30, 2 }, { 9, 30, 1 } } };

} // namespace

ActivityContext DemoContent::Application::context() const
{
    ActivityContext context;
    context.applicationID = id;
    context.applicationName = name;
    return context;
}

DemoContent::Application DemoContent::textEditor() { return { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor") }; }
DemoContent::Application DemoContent::firefox() { return { QStringLiteral("firefox"), QStringLiteral("Firefox") }; }
DemoContent::Application DemoContent::builder() { return { QStringLiteral("org.gnome.Builder"), QStringLiteral("Builder") }; }
DemoContent::Application DemoContent::imageViewer() { return { QStringLiteral("org.gnome.eog"), QStringLiteral("Image Viewer") }; }
DemoContent::Application DemoContent::musicPlayer() { return { QStringLiteral("org.gnome.Rhythmbox3"), QStringLiteral("Rhythmbox") }; }

DayReview DemoContent::review(int daysAgo) { return review(daysAgo, Clock::system()->now(), DayCalendar::system()); }

DayReview DemoContent::review(int daysAgo, Instant now, const DayCalendar& calendar)
{
    const Variant variant = variantOf(daysAgo);
    const VariantTable& rows = table(variant);

    DayReview review;
    const Instant today = calendar.startOfDay(now);
    const Instant date = calendar.startOfDay(now, -std::clamp(daysAgo, 0, 2));
    review.date = std::isfinite(date) ? date : today;
    review.eyebrow = tr(rows.eyebrow);
    review.headline = tr(rows.headline);
    review.summary = tr(rows.summary);
    review.focusTime = hoursAndMinutes(rows.focusHours, rows.focusMinutes);
    review.focusDelta = rows.deltaMinutes > 0 ? L10n::format(QString::fromUtf8(rows.deltaFormat), rows.deltaMinutes)
                                              : tr(rows.deltaFormat);
    for (const HighlightRow& row : rows.highlights)
        review.highlights.append({ QString::fromUtf8(row.id), tr(row.title), tr(row.detail), QString::fromUtf8(row.symbol) });
    for (const SuggestionRow& row : rows.suggestions)
        review.suggestions.append({ QString::fromUtf8(row.id), tr(row.title), tr(row.detail),
                                    L10n::format("%d min", row.minutes) });
    const QString zone = calendar.timeZoneID();
    for (const ActivityRow& row : rows.activities) {
        const Instant at = clockTime(review.date, row.hour, row.minute, calendar);
        review.activities.append({ L10n::date(at, L10n::DateStyle::none, L10n::DateStyle::shortStyle, zone),
                                   tr(row.title), tr(row.detail), QString::fromUtf8(row.symbol),
                                   duration(row.durationMinutes) });
    }
    return review;
}

QList<TimelineSummary> DemoContent::timelineSummaries(int daysAgo)
{
    return timelineSummaries(daysAgo, Clock::system()->now(), DayCalendar::system());
}

QList<TimelineSummary> DemoContent::timelineSummaries(int daysAgo, Instant now, const DayCalendar& calendar)
{
    const DayReview day = review(daysAgo, now, calendar);
    const VariantTable& rows = table(variantOf(daysAgo));
    const std::array<QList<Application>, 3> todayApplications { { { textEditor(), builder() },
                                                                  { builder(), textEditor() },
                                                                  { firefox(), textEditor() } } };
    const std::array<QList<Application>, 3> otherApplications { { { textEditor(), imageViewer() },
                                                                  { textEditor(), imageViewer() },
                                                                  { firefox(), textEditor() } } };
    QList<TimelineSummary> summaries;
    for (int index = 0; index < int(kRecaps.size()); ++index) {
        const RecapRow& recap = kRecaps[size_t(index)];
        const ActivityEntry& activity = day.activities.at(recap.activity);
        TimelineSummary summary;
        summary.id = QStringLiteral("demo-%1-%2").arg(daysAgo).arg(index);
        summary.startedAt = clockTime(day.date, recap.hour, recap.minute, calendar);
        summary.endedAt = summary.startedAt + 1800;
        summary.title = activity.title;
        summary.body = tr(rows.bodies[size_t(index)]);
        for (const Application& application : (daysAgo == 0 ? todayApplications : otherApplications)[size_t(index)])
            summary.applications.append(application.context());
        summary.isInProgress = false;
        summary.details = activity.detail + QStringLiteral("\n\n") + day.summary;
        summaries.append(summary);
    }
    return summaries;
}

DayHistorySnapshot DemoContent::daySnapshot(int daysAgo)
{
    return daySnapshot(daysAgo, Clock::system()->now(), DayCalendar::system());
}

DayHistorySnapshot DemoContent::daySnapshot(int daysAgo, Instant now, const DayCalendar& calendar)
{
    // The overview cards' day: the review's highlights as moments and a fixed
    // number of activations per application, from 09:00 on.
    const DayReview day = review(daysAgo, now, calendar);
    const Instant morning = day.date + 32'400;
    DayHistorySnapshot snapshot;
    snapshot.day = day.date;
    for (qsizetype index = 0; index < day.highlights.size(); ++index) {
        const ReviewHighlight& highlight = day.highlights[index];
        ActivityEvent moment;
        moment.id = highlight.id;
        moment.occurredAt = morning + double(index) * 1'800;
        moment.kind = ActivityKind::moment;
        moment.context = ActivityContext { QStringLiteral("zorvik.demo"), QStringLiteral("Zorvik"), std::nullopt,
                                           std::nullopt };
        moment.count = 1;
        moment.note = highlight.title + QLatin1Char('\n') + highlight.detail;
        snapshot.moments.append(moment);
    }
    const std::pair<Application, int> activations[] = {
        { firefox(), 24 }, { textEditor(), 16 }, { builder(), 12 }, { musicPlayer(), 8 } };
    for (const auto& [application, count] : activations) {
        for (int n = 0; n < count; ++n) {
            ActivityEvent event;
            event.id = QStringLiteral("demo-%1-%2").arg(application.id).arg(n);
            event.occurredAt = morning + double(n) * 300;
            event.kind = ActivityKind::appActivated;
            event.context = ActivityContext { application.id, application.name, std::nullopt, std::nullopt };
            event.count = 1;
            snapshot.events.append(event);
        }
    }
    snapshot.events += snapshot.moments;
    return snapshot;
}

} // namespace zorvik
