#include "HistorySearchResultCell.h"

#include "HighlightedTextView.h"
#include "TimelineEventCell.h"

#include "ActionButton.h"
#include "ApplicationIcons.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "SharedViews.h"
#include "Theme.h"

#include "GraphemeCursor.h"
#include "L10n.h"
#include "SearchQuery.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

constexpr qsizetype snippetLead = 55;
constexpr qsizetype snippetLength = 210;

QStringList terms(const QString& query)
{
    const std::optional<SearchQuery> parsed = SearchQuery::parse(query);
    return parsed ? parsed->terms() : QStringList();
}

} // namespace

HistorySearchResultCell::HistorySearchResultCell(QWidget* parent)
    : QWidget(parent),
      m_icon(new QLabel(this)),
      m_title(label(QString(), 12, QFont::Medium, Theme::text())),
      m_date(label(QString(), 12, QFont::Normal, Theme::muted())),
      m_snippet(new HighlightedTextView(this)),
      m_kind(label(QString(), 12, QFont::Normal, Theme::muted())),
      m_inspect(new ContentActionButton(L10n::tr("Read captured text"), [this] { inspectEvent(); }, this)),
      m_remove(new ActionButton(QStringLiteral("trash"), L10n::tr("Delete this event"), Theme::muted(), false, this))
{
    m_icon->setScaledContents(false);
    for (QWidget* part : { static_cast<QWidget*>(m_title), static_cast<QWidget*>(m_date),
                           static_cast<QWidget*>(m_kind) })
        part->setParent(this);
    m_snippet->setMaximumLines(3);
    m_inspect->setDrawsSurface(false);
    m_inspect->setTint(Theme::mint());
    m_inspect->setFont(Theme::font(12, QFont::Medium));
    m_inspect->setSymbol(QStringLiteral("arrow.up.right"), 8, ContentActionButton::SymbolPlacement::trailing);
    m_inspect->setObjectName(QStringLiteral("history-search-inspect"));
    m_remove->setObjectName(QStringLiteral("history-search-delete"));
    QPointer<HistorySearchResultCell> self(this);
    m_remove->actionHandler = [self] {
        if (self && self->m_event && self->onDelete)
            self->onDelete(*self->m_event);
    };
    // Subviews stack in the order icon, title, date, snippet, kind, inspect, remove.
    for (QWidget* part : { static_cast<QWidget*>(m_icon), static_cast<QWidget*>(m_title),
                           static_cast<QWidget*>(m_date), static_cast<QWidget*>(m_snippet),
                           static_cast<QWidget*>(m_kind), static_cast<QWidget*>(m_inspect),
                           static_cast<QWidget*>(m_remove) })
        part->raise();
    setAccessibleDescription(QString());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HistorySearchResultCell::configure(const ActivityEvent& event, const QString& query)
{
    m_event = event;
    const QString name = TimelineEventCell::displayName(event.context);
    m_title->setText(name);
    m_title->setToolTip(name);
    const QString dateText = L10n::date(event.occurredAt, L10n::DateStyle::mediumStyle, L10n::DateStyle::shortStyle);
    m_date->setText(dateText);
    m_date->setToolTip(dateText);
    ApplicationIcons::configure(*m_icon, event.context.applicationID, name, QStringLiteral("app"));
    const Highlighted shown = highlight(matchingSnippet(event, query), query);
    m_snippet->setText(shown.text, shown.matches);
    m_kind->setText(event.kind.displayName());
    const bool isAppshot = event.kind == ActivityKind::appshot;
    const bool hasContent = event.content.has_value();
    m_kind->setVisible(!(hasContent || isAppshot));
    m_inspect->setVisible(hasContent || isAppshot);
    m_inspect->setText(isAppshot ? L10n::tr("View appshot") : L10n::tr("Read captured text"));
    m_inspect->setAccessibleName(isAppshot ? L10n::format("View appshot of %@ at %@", name, dateText)
                                           : L10n::format("Read captured text for %@ at %@", name, dateText));
    m_remove->setAccessibleName(L10n::format("Delete %@ at %@", name, dateText));
    setAccessibleName(name + QStringLiteral(", ") + dateText + QStringLiteral(", ") + shown.text);
    placeContent(width(), true);
    update();
}

int HistorySearchResultCell::measure(const ActivityEvent& event, const QString& query, qreal width)
{
    const Highlighted shown = highlight(matchingSnippet(event, query), query);
    m_snippet->setText(shown.text, shown.matches);
    return placeContent(width, false);
}

int HistorySearchResultCell::placeContent(qreal width, bool apply)
{
    const qreal w = width;
    const qreal textWidth = std::max<qreal>(w - 67, 1);
    const qreal snippetWidth = std::max<qreal>(w - 30, 1);
    const qreal h = std::clamp<qreal>(std::ceil(m_snippet->neededHeight(snippetWidth)), 18, 51);
    const qreal bottom = h + 60 + 7;
    if (apply) {
        const qreal lineWidth = std::max<qreal>(w - 65, 1);
        const auto place = [](QWidget* view, qreal x, qreal y, qreal width, qreal height) {
            view->setGeometry(QRectF(x, y, width, height).toRect());
        };
        place(m_icon, 15, 17, 27, 27);
        place(m_title, 51, 14, textWidth, 18);
        place(m_date, 51, 33, textWidth, 16);
        place(m_snippet, 15, 60, snippetWidth, h);
        place(m_kind, 15, bottom + 5, lineWidth, 16);
        place(m_inspect, 12, bottom + 1, std::min<qreal>(m_inspect->sizeHint().width(), lineWidth), 24);
        place(m_remove, w - 40, bottom - 1, 28, 28);
    }
    return int(std::ceil(bottom + 36));
}

QString HistorySearchResultCell::matchingSnippet(const ActivityEvent& event, const QString& query)
{
    QStringList candidates;
    const auto add = [&](const std::optional<QString>& text) {
        if (text && !text->isEmpty())
            candidates.append(*text);
    };
    add(event.note);
    add(event.context.windowTitle);
    add(event.content ? std::optional(event.content->text) : std::nullopt);
    add(TimelineEventCell::displayName(event.context));
    add(event.context.applicationID);
    add(event.context.source ? std::optional(event.context.source->location()) : std::nullopt);
    if (candidates.isEmpty())
        return event.kind.displayName();

    const QStringList wanted = terms(query);
    // Which terms a text holds needs no map back to the text: fold it whole.
    const auto found = [&](const QString& text) {
        const QString folded = SearchQuery::fold(text);
        return qsizetype(std::count_if(wanted.cbegin(), wanted.cend(),
                                       [&](const QString& term) { return folded.contains(term); }));
    };
    QString best = candidates.first();
    qsizetype bestCount = wanted.isEmpty() ? 0 : found(best);
    for (qsizetype i = 1; i < candidates.size() && !wanted.isEmpty(); ++i) {
        const qsizetype count = found(candidates.at(i));
        if (count > bestCount) {
            best = candidates.at(i);
            bestCount = count;
        }
    }

    const QString text = best.simplified();
    std::optional<qsizetype> first;
    if (!wanted.isEmpty()) {
        const FoldedText folded(text);
        for (const QString& term : wanted) {
            if (const auto range = folded.find(term); range && (!first || range->start < *first))
                first = range->start;
        }
    }
    GraphemeCursor cursor(text);
    const qsizetype start = first ? cursor.retreat(*first, snippetLead) : 0;
    const qsizetype end = cursor.advance(start, snippetLength);
    QString result;
    if (start > 0)
        result += QStringLiteral("…");
    result += text.mid(start, end - start);
    if (end < text.size())
        result += QStringLiteral("…");
    return result;
}

HistorySearchResultCell::Highlighted HistorySearchResultCell::highlight(const QString& text, const QString& query)
{
    Highlighted result{ text, {} };
    const FoldedText folded(text);
    for (const QString& term : terms(query)) {
        qsizetype from = 0;
        while (from < text.size()) {
            const auto range = folded.find(term, from);
            if (!range)
                break;
            result.matches.append(*range);
            from = range->end;
        }
    }
    return result;
}

void HistorySearchResultCell::inspectEvent()
{
    if (m_event && onInspect)
        onInspect(*m_event);
}

QSize HistorySearchResultCell::sizeHint() const
{
    const int w = width() > 0 ? width() : 396;
    return { w, heightForWidth(w) };
}

int HistorySearchResultCell::heightForWidth(int width) const
{
    return const_cast<HistorySearchResultCell*>(this)->placeContent(width, false);
}

void HistorySearchResultCell::resizeEvent(QResizeEvent*)
{
    placeContent(width(), true);
}

void HistorySearchResultCell::paintEvent(QPaintEvent*)
{
    // The hairline border as a ring between the card's outline and a shape
    // 0.5 px inside it, both filled: cheaper than stroking a thin line.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF card = QRectF(rect()).adjusted(1, 4, -1, -4);
    QPainterPath inner;
    inner.addRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    QPainterPath ring = inner;
    ring.addRoundedRect(card, 12, 12);
    ring.setFillRule(Qt::OddEvenFill);
    painter.fillPath(inner, Theme::card());
    painter.fillPath(ring, Theme::border());
}

} // namespace zorvik
