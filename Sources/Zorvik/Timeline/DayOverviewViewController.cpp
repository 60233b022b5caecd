#include "DayOverviewViewController.h"

#include "CaptureGapLabel.h"
#include "TimelineEventCell.h"

#include "ActionButton.h"
#include "CardView.h"
#include "ContentActionButton.h"
#include "ElidedLabel.h"
#include "FlippedView.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include "Graphemes.h"
#include "L10n.h"

#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

constexpr int maximumApps = 5;
constexpr qsizetype capturedExcerpt = 240;

QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

/// A wrapping plain-text label whose height follows the width it is given,
/// at most `maximumLines` lines (0: no limit).
class WrappingLabel final : public QLabel {
public:
    WrappingLabel(const QString& text, int maximumLines) : m_maximumLines(maximumLines)
    {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setText(text);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QSize hint = QLabel::sizeHint();
        if (width() <= 0)
            return hint;
        int height = heightForWidth(width());
        if (m_maximumLines > 0)
            height = std::min(height, QFontMetrics(font()).lineSpacing() * m_maximumLines + 2);
        return { hint.width(), height };
    }
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }

private:
    int m_maximumLines;
};

/// A wrapping plain-text label at 12 px.
QLabel* wrapping(const QString& text, const QColor& color, bool selectable, int maximumLines = 0)
{
    auto* label = new WrappingLabel(text, maximumLines);
    label->setFont(Theme::font(12));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    if (selectable)
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

DayOverviewViewController::DayOverviewViewController(const DayCalendar& calendar, QWidget* parent)
    : QWidget(parent), m_calendar(calendar), m_scroll(new QScrollArea(this)), m_body(new FlippedView),
      m_moments(new QWidget), m_apps(new QWidget)
{
    setObjectName(QStringLiteral("day-overview"));
    inset(m_scroll, this, 0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    column(m_moments, 10);
    column(m_apps, 8);

    auto* hint = new QWidget;
    QVBoxLayout* hintColumn = column(hint, 8);
    hintColumn->addWidget(label(L10n::tr("Leave a thread for tomorrow"), 12, QFont::DemiBold, Theme::mint()));
    hintColumn->addWidget(wrapping(L10n::tr("Add a next step to a saved moment to pick up tomorrow."),
                                   Theme::secondary(), false));

    QVBoxLayout* body = column(m_body, 10);
    body->addWidget(new CardView(m_moments, 12, Theme::withAlpha(Theme::amber(), 0.04)));
    body->addWidget(new CardView(m_apps, 12));
    body->addWidget(new CardView(hint, 12, Theme::withAlpha(Theme::mint(), 0.04)));
    body->addStretch(1);
    m_scroll->setWidget(m_body);
    // After setWidget, which turns the widget's fill on: the cards sit on the panel itself.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_body->setAutoFillBackground(false);
}

void DayOverviewViewController::update(const std::optional<DayHistorySnapshot>& snapshot, bool reset)
{
    const std::optional<DayHistorySnapshot> previous = std::move(m_snapshot);
    m_snapshot = snapshot;
    // An absent snapshot has no list, which differs from an empty one.
    const auto differs = [&](QList<ActivityEvent> DayHistorySnapshot::*list) {
        if (previous.has_value() != m_snapshot.has_value())
            return true;
        return previous.has_value() && (*previous).*list != (*m_snapshot).*list;
    };
    if (!m_didRender || differs(&DayHistorySnapshot::moments))
        rebuildMoments();
    if (!m_didRender || differs(&DayHistorySnapshot::events))
        rebuildApps();
    m_didRender = true;
    if (reset)
        m_scroll->verticalScrollBar()->setValue(0);
}

void DayOverviewViewController::clear(QWidget* stack)
{
    QLayout* layout = stack->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            delete widget;
        delete item;
    }
}

void DayOverviewViewController::rebuildMoments()
{
    clear(m_moments);
    auto* layout = static_cast<QVBoxLayout*>(m_moments->layout());
    const QList<ActivityEvent> moments = m_snapshot ? m_snapshot->moments : QList<ActivityEvent>();
    layout->addWidget(label(L10n::format("Moments worth keeping · %d recent", int(moments.size())), 12, QFont::DemiBold,
                            Theme::text()));
    if (moments.isEmpty()) {
        layout->addWidget(wrapping(
            L10n::tr("A breakthrough, an unfinished thought, a next step. Add a note with the plus in Timeline."),
            Theme::secondary(), false));
        return;
    }
    for (const ActivityEvent& moment : moments)
        layout->addWidget(makeEventRow(moment));
}

void DayOverviewViewController::rebuildApps()
{
    clear(m_apps);
    auto* layout = static_cast<QVBoxLayout*>(m_apps->layout());
    const QList<ActivityEvent> events = m_snapshot ? m_snapshot->events : QList<ActivityEvent>();
    struct Group {
        QString applicationID;
        const ActivityEvent* first = nullptr;
        qsizetype count = 0;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> index;
    for (const ActivityEvent& event : events) {
        if (event.kind == ActivityKind::moment)
            continue;
        const auto found = index.constFind(event.context.applicationID);
        if (found == index.cend()) {
            index.insert(event.context.applicationID, groups.size());
            groups.append({ event.context.applicationID, &event, 1 });
        } else {
            ++groups[*found].count;
        }
    }
    layout->addWidget(label(L10n::plural("Around your day · %d apps", nullptr, groups.size()), 12, QFont::DemiBold,
                            Theme::text()));
    if (groups.isEmpty()) {
        layout->addWidget(wrapping(
            L10n::tr("App and window changes will appear here. Add a moment to keep the progress behind them."),
            Theme::secondary(), false));
        return;
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.applicationID < b.applicationID;
    });
    for (qsizetype i = 0; i < std::min<qsizetype>(groups.size(), maximumApps); ++i) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("day-overview-app"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(label(TimelineEventCell::displayName(groups.at(i).first->context), 12, QFont::Normal,
                              Theme::text()),
                        1);
        line->addWidget(label(L10n::plural("%d events", nullptr, groups.at(i).count), 12, QFont::Normal,
                              Theme::secondary()));
        layout->addWidget(row);
    }
    layout->addWidget(label(L10n::plural("Counts reflect the latest %d events.", nullptr, events.size()), 12,
                            QFont::Normal, Theme::muted()));
}

QWidget* DayOverviewViewController::makeEventRow(const ActivityEvent& event)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("day-overview-event"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->setAlignment(Qt::AlignTop);

    // Titles and symbols are the timeline rows' own.
    const auto [title, symbolName] = TimelineEventCell::description(event);
    line->addWidget(symbol(symbolName, 13,
                           event.kind == ActivityKind::moment ? Theme::amber() : Theme::mint()),
                    0, Qt::AlignTop);

    auto* text = new QWidget;
    QVBoxLayout* textColumn = column(text, 4);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(label(title, 12, QFont::Medium, Theme::text()), 1);
    header->addWidget(label(CaptureGapLabel::time(event.occurredAt, m_calendar), 12, QFont::Normal, Theme::muted()));
    textColumn->addLayout(header);

    QStringList details;
    const QString application = TimelineEventCell::displayName(event.context);
    if (!application.isEmpty())
        details.append(application);
    if (event.context.windowTitle && !event.context.windowTitle->isEmpty())
        details.append(*event.context.windowTitle);
    const QString detailText = details.join(QStringLiteral(" · "));
    ElidedLabel* detail = label(detailText, 12, QFont::Normal, Theme::secondary());
    detail->setToolTip(detailText);
    detail->setObjectName(QStringLiteral("day-overview-detail"));
    textColumn->addWidget(detail);

    if (event.note && !event.note->isEmpty()) {
        QLabel* note = wrapping(*event.note, Theme::text(), true);
        note->setObjectName(QStringLiteral("day-overview-note"));
        textColumn->addWidget(note);
    }
    if (event.content) {
        QLabel* captured = wrapping(Graphemes::prefix(event.content->text, capturedExcerpt), Theme::text(), true, 4);
        captured->setObjectName(QStringLiteral("day-overview-captured"));
        textColumn->addWidget(captured);
        QPointer<DayOverviewViewController> self(this);
        auto* button = new ContentActionButton(L10n::tr("Read captured text"), [self, event] {
            if (self && self->onInspect)
                self->onInspect(event);
        });
        button->setObjectName(QStringLiteral("day-overview-inspect"));
        auto* actions = new QHBoxLayout;
        actions->setSpacing(8);
        actions->addWidget(button);
        actions->addStretch(1);
        textColumn->addLayout(actions);
    }
    line->addWidget(text, 1);

    auto* remove = new ActionButton(QStringLiteral("xmark"), L10n::tr("Delete this event"), Theme::secondary(), false);
    remove->setObjectName(QStringLiteral("day-overview-delete"));
    QPointer<DayOverviewViewController> self(this);
    remove->actionHandler = [self, event] {
        if (self && self->onDelete)
            self->onDelete(event);
    };
    line->addWidget(remove, 0, Qt::AlignTop);
    return row;
}

} // namespace zorvik
