#include "Timeline/HighlightedTextView.h"
#include "Timeline/HistorySearchResultCell.h"
#include "Timeline/TimelineEventCell.h"

#include "ActionButton.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"

#include "ActivityStoreTestSupport.h"

#include <QTest>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// The marked parts of a highlighted text, in order of marking.
QStringList marked(const HistorySearchResultCell::Highlighted& shown)
{
    QStringList parts;
    for (const FoldedText::Range& range : shown.matches)
        parts.append(shown.text.mid(range.start, range.end - range.start));
    return parts;
}

/// 500 characters of "x" with `word` placed at `position`.
QString textWithWordAt(qsizetype position, const QString& word)
{
    QString text(500, QLatin1Char('x'));
    text.replace(position, word.size(), word);
    return text;
}

} // namespace

TEST(HistorySearchHighlight, MarksEveryOccurrenceIgnoringCaseAccentsAndWidth)
{
    struct Case {
        QString text;
        QString query;
        QStringList expected;
    };
    const QList<Case> cases = {
        { "Budget review: BUDGET and budget", "budget", { "Budget", "BUDGET", "budget" } },
        { "Café résumé", "cafe resume", { "Café", "résumé" } },
        { "Ｒｅｐｏｒｔ ready", "report", { "Ｒｅｐｏｒｔ" } },
        { "Straße map", "strasse", { "Straße" } },
        // Terms are marked in the order of the query, each of them everywhere.
        { "alpha beta alpha", "beta alpha", { "beta", "alpha", "alpha" } },
        { "a quoted phrase here", "\"quoted phrase\"", { "quoted phrase" } },
        { "nothing to see", "zebra", {} },
        { "nothing to see", "", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.query.toStdString());
        EXPECT_EQ(marked(HistorySearchResultCell::highlight(c.text, c.query)), c.expected);
    }
}

TEST(HistorySearchSnippet, CutsAroundTheFirstMatch)
{
    struct Case {
        qsizetype position;
        bool leadingEllipsis;
        qsizetype startsAt;
        bool trailingEllipsis;
    };
    // A first match at 30 starts at the beginning; at 100 it starts 55 earlier.
    const QList<Case> cases = { { 30, false, 0, true }, { 100, true, 45, true }, { 480, true, 425, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const QString text = textWithWordAt(c.position, "needle");
        ActivityEvent event = contentEvent("e", 1000, text, "");
        event.context.windowTitle.reset();
        const QString snippet = HistorySearchResultCell::matchingSnippet(event, "needle");
        QString body = snippet;
        EXPECT_EQ(body.startsWith(u'…'), c.leadingEllipsis);
        EXPECT_EQ(body.endsWith(u'…'), c.trailingEllipsis);
        if (c.leadingEllipsis)
            body.remove(0, 1);
        if (c.trailingEllipsis)
            body.chop(1);
        EXPECT_EQ(body, text.mid(c.startsAt, 210));
    }
}

TEST(HistorySearchSnippet, PicksTheTextWithTheMostTerms)
{
    ActivityEvent event = contentEvent("e", 1000, "the quarterly budget review with finance", "Inbox");
    event.note = "call back later";
    // Two of three terms in the captured text beat the note and title, which have none.
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(event, "budget review travel"),
              "the quarterly budget review with finance");
    // The same two terms in the window title: the earlier text wins the tie.
    event.context.windowTitle = "Budget review draft";
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(event, "budget review travel"), "Budget review draft");
    // No term found anywhere: the first text, the note.
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(event, "zebra"), "call back later");
    // Only the application id holds the term.
    event.note.reset();
    event.context.windowTitle = "Inbox";
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(event, "gnome"), "org.gnome.TextEditor");
}

TEST(HistorySearchSnippet, CollapsesWhiteSpaceAndFallsBackToTheKind)
{
    ActivityEvent event = contentEvent("e", 1000, "line one\n\n\tline   two\u2028three", "");
    event.context.windowTitle.reset();
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(event, "two"), "line one line two three");
    // Every Unicode white space run becomes one space; none is left at either end.
    const QList<std::pair<QString, QString>> spaced = {
        { QString::fromUtf8("  lead and trail \t\n"), "lead and trail" },
        { QString::fromUtf8("a\u0085b\u1680c\u00A0\u2029d"), "a b c d" },
        { QString::fromUtf8("a\r\n\v\fb\u3000\u2009c"), "a b c" },
        { QString::fromUtf8("\U0001F600 \n \U0001F600x"), QString::fromUtf8("\U0001F600 \U0001F600x") },
        { QString::fromUtf8(" \t\u2028 "), "" },
    };
    for (const auto& [text, collapsed] : spaced) {
        ActivityEvent noted{ .id = "w", .occurredAt = 1000, .kind = ActivityKind::moment, .note = text };
        EXPECT_EQ(HistorySearchResultCell::matchingSnippet(noted, ""), collapsed) << text.toStdString();
    }

    ActivityEvent bare{ .id = "b", .occurredAt = 1000, .kind = ActivityKind::click };
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(bare, "x"), ActivityKind(ActivityKind::click).displayName());

    ActivityEvent note{ .id = "n", .occurredAt = 1000, .kind = ActivityKind::moment,
                        .context = { .applicationID = "zorvik.manual", .applicationName = "Zorvik" } };
    EXPECT_EQ(TimelineEventCell::displayName(note.context), "Personal note");
    EXPECT_EQ(HistorySearchResultCell::matchingSnippet(note, "personal"), "Personal note");
    HistorySearchResultCell cell;
    cell.configure(note, "personal");
    EXPECT_EQ(cell.title()->text(), "Personal note");
}

TEST(HistorySearchResultCellView, ShowsTheBottomLineByKindAndTextLiterally)
{
    HistorySearchResultCell cell;
    cell.resize(396, 140);

    ActivityEvent captured = contentEvent("c", 1000, "<b>bold</b> budget &amp; more");
    cell.configure(captured, "budget");
    EXPECT_EQ(cell.snippet()->text(), "<b>bold</b> budget &amp; more");
    EXPECT_FALSE(cell.inspect()->isHidden());
    EXPECT_TRUE(cell.kind()->isHidden());
    EXPECT_EQ(cell.inspect()->text(), "Read captured text");

    ActivityEvent shot = storeEvent("s", 1000, ActivityKind::appshot);
    cell.configure(shot, "notes");
    EXPECT_FALSE(cell.inspect()->isHidden());
    EXPECT_EQ(cell.inspect()->text(), "View appshot");

    ActivityEvent window = storeEvent("w", 1000, ActivityKind::windowChanged);
    cell.configure(window, "notes");
    EXPECT_TRUE(cell.inspect()->isHidden());
    EXPECT_FALSE(cell.kind()->isHidden());
    EXPECT_EQ(cell.kind()->text(), ActivityKind(ActivityKind::windowChanged).displayName());

    std::optional<QString> inspected, deleted;
    cell.onInspect = [&](const ActivityEvent& e) { inspected = e.id; };
    cell.onDelete = [&](const ActivityEvent& e) { deleted = e.id; };
    cell.configure(captured, "budget");
    QTest::mouseClick(cell.inspect(), Qt::LeftButton);
    QTest::mouseClick(cell.remove(), Qt::LeftButton);
    EXPECT_EQ(inspected, "c");
    EXPECT_EQ(deleted, "c");
}

TEST(HistorySearchResultCellView, RowHeightFollowsTheSnippetWithinItsBounds)
{
    HistorySearchResultCell cell;
    ActivityEvent shortText = contentEvent("a", 1000, "budget");
    cell.configure(shortText, "budget");
    EXPECT_EQ(cell.placeContent(396, false), 18 + 60 + 7 + 36);
    ActivityEvent longText = contentEvent("b", 1000, QString("budget words ").repeated(60));
    cell.configure(longText, "budget");
    const int tall = cell.placeContent(396, false);
    EXPECT_GT(tall, 121);
    EXPECT_LE(tall, 154);
    // Geometry of the parts at width 396.
    cell.resize(396, tall);
    cell.show();
    QApplication::processEvents();
    EXPECT_EQ(cell.title()->geometry(), QRect(51, 14, 329, 18));
    EXPECT_EQ(cell.snippet()->geometry().topLeft(), QPoint(15, 60));
    EXPECT_EQ(cell.snippet()->width(), 366);
    EXPECT_EQ(cell.remove()->geometry(), QRect(356, tall - 36 - 1, 28, 28));
}
