#include "TimelineViewController.h"

#include "ActionButton.h"
#include "CaptureGapLabel.h"
#include "L10n.h"
#include "Motion.h"
#include "Theme.h"
#include "TimelineCellStyle.h"
#include "TimelineGapCell.h"
#include "TimelineSkeletonView.h"
#include "TimelineSummaryCell.h"

#include <QLabel>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVariantAnimation>

namespace zorvik {

namespace {

const QString eventCellID = QStringLiteral("activity-event");
const QString summaryCellID = QStringLiteral("activity-summary");
const QString gapCellID = QStringLiteral("capture-gap");

constexpr int rowAnimationMilliseconds = 280;

} // namespace

TimelineViewController::TimelineViewController(QWidget* parent, DayCalendar calendar)
    : QWidget(parent), m_model(std::move(calendar))
{
    setObjectName(QStringLiteral("timeline"));
    resize(396, 360);

    m_addNote = new ActionButton(QStringLiteral("plus"), L10n::tr("Add a note"), Theme::secondary(),
                                 true);
    m_addNote->setObjectName(QStringLiteral("timeline-add-note"));
    QPointer<TimelineViewController> weak(this);
    m_addNote->actionHandler = [weak] {
        if (weak && weak->onAddNote)
            weak->onAddNote();
    };

    m_table = new TimelineTableView(*this, this);
    m_table->setObjectName(QStringLiteral("timeline-table"));
    m_table->setAccessibleName(L10n::tr("Your activity timeline"));
    connect(m_table, &TimelineTableView::contentWidthChanged, this, [this](int width) { widthChanged(width); });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { viewportDidChange(); });
    m_table->viewport()->installEventFilter(this);
    m_table->installEventFilter(this);

    m_emptyLabel = TimelineCellStyle::wrappingLabel(Theme::secondary(), false);
    m_emptyLabel->setParent(this);
    m_emptyLabel->setObjectName(QStringLiteral("timeline-empty"));
    m_skeleton = new TimelineSkeletonView(this);

    m_summarySizingCell = std::make_unique<TimelineSummaryCell>();
    m_gapSizingCell = std::make_unique<TimelineGapCell>();
    m_summarySizingCell->setSizingOnly(true);
    updateEmptyState();
}

TimelineViewController::~TimelineViewController()
{
    // The owner may never have placed the button.
    if (m_addNote && !m_addNote->parent())
        delete m_addNote;
}

QString TimelineViewController::timeText(Instant instant) const
{
    return CaptureGapLabel::time(instant, m_model.calendar());
}

void TimelineViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_animatedHour && event->size() != event->oldSize()) {
        cancelScrollAnimation();
        updateVisibleHour();
    }
    const QRect inner = rect();
    m_table->setGeometry(inner.adjusted(4, 12, -4, -4));
    const int labelWidth = std::max(inner.width() - 24, 1);
    m_emptyLabel->setGeometry(12, 12 + 12, labelWidth, m_emptyLabel->heightForWidth(labelWidth));
    m_skeleton->setGeometry(0, 12, inner.width(), std::max(inner.height() - 12, 0));
}

void TimelineViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 13, 13);
    painter.fillPath(path, Theme::card());
    painter.setPen(QPen(Theme::border(), 0.5));
    painter.drawPath(path);
}

// MARK: updates

void TimelineViewController::updateSummaries(const QList<TimelineSummary>& summaries, Instant day,
                                             const QList<ActivityEvent>& moments,
                                             const QList<CaptureCoverage::Gap>& gaps, bool reset)
{
    const TimelineRowModel::Change change = m_model.updateSummaries(summaries, day, moments, gaps, reset);
    apply(m_model.rows(), change.reset);
    revealDayChangeIfNeeded(!m_rows.isEmpty());
}

void TimelineViewController::updateEvents(const QList<ActivityEvent>& events, const QList<CaptureCoverage::Gap>& gaps,
                                          bool reset)
{
    const TimelineRowModel::Change change = m_model.updateEvents(events, gaps, reset);
    apply(m_model.rows(), change.reset);
    revealDayChangeIfNeeded(!m_rows.isEmpty());
}

void TimelineViewController::setLoading(bool loading, std::optional<int> expectedPeriods,
                                        std::function<void()> onRetry)
{
    if (expectedPeriods)
        m_skeleton->setRowCount(*expectedPeriods);
    if (loading) {
        m_skeleton->showLoading(std::move(onRetry));
        m_isLoading = true;
        updateEmptyState();
    } else if (m_isLoading) {
        m_isLoading = false;
        updateEmptyState();
    }
}

void TimelineViewController::setLoadingProgress(qint64 finished, qint64 total)
{
    m_skeleton->setProgress(finished, total);
}

void TimelineViewController::showLoadingFailure(const QString& message, std::function<void()> onRetry)
{
    m_skeleton->showFailure(message, std::move(onRetry));
}

void TimelineViewController::setLoadFailureShown(bool shown)
{
    if (m_loadFailureShown == shown)
        return;
    m_loadFailureShown = shown;
    updateEmptyState();
}

void TimelineViewController::updateEmptyState()
{
    const bool summaryLook = m_model.isSummaryMode();
    m_table->setSelectionEnabled(!summaryLook);
    m_emptyLabel->setText(summaryLook ? L10n::tr("No summaries for this day yet. Recorded activity will appear here by period.")
                                      : L10n::tr("No recorded events for this day yet. Enable recording in Settings to begin."));
    m_table->setAccessibleName(summaryLook ? L10n::plural("Your activity timeline, %d summaries", nullptr,
                                                          m_model.summaries().size())
                                           : L10n::plural("Your activity timeline, %d events", nullptr,
                                                          m_model.events().size()));
    m_table->setHidden(m_rows.isEmpty() || m_isLoading);
    m_emptyLabel->setHidden(!m_rows.isEmpty() || m_isLoading || m_loadFailureShown);
    m_skeleton->setHidden(!m_isLoading);
    const int labelWidth = std::max(width() - 24, 1);
    m_emptyLabel->setGeometry(12, 24, labelWidth, m_emptyLabel->heightForWidth(labelWidth));
}

bool TimelineViewController::mayAnimate() const
{
    return Motion::shouldAnimate(this) && isVisible() && !m_table->isHidden();
}

void TimelineViewController::apply(QList<TimelineRow> rows, bool reset)
{
    cancelScrollAnimation();
    if (reset)
        m_revealedHour.reset();
    if (!reset && rows == m_rows) {
        updateEmptyState();
        return;
    }
    const bool animate = !reset && mayAnimate();
    const QHash<QString, int> before = animate ? visibleRowPositions() : QHash<QString, int>();
    if (m_rowAnimation)
        m_rowAnimation->stop();
    m_table->clearRowEffects();

    const ScrollAnchor anchor = reset ? ScrollAnchor{} : captureScrollAnchor();
    std::optional<QString> selectedID;
    if (!reset) {
        if (std::optional<int> selected = m_table->selectedRow(); selected && *selected < m_rowIDs.size())
            selectedID = m_rowIDs[*selected];
    }
    const QSet<QString> previousIDs(m_rowIDs.cbegin(), m_rowIDs.cend());

    QList<QString> ids;
    ids.reserve(rows.size());
    for (const TimelineRow& row : rows)
        ids.append(row.id());
    if (reset) {
        m_heightCache.clear();
    } else {
        const QSet<QString> kept(ids.cbegin(), ids.cend());
        for (auto it = m_heightCache.begin(); it != m_heightCache.end();) {
            if (kept.contains(it.key()))
                ++it;
            else
                it = m_heightCache.erase(it);
        }
    }

    m_applyingUpdate = true;
    m_rows = std::move(rows);
    m_rowIDs = std::move(ids);
    m_table->setSelectedRow(std::nullopt);
    m_table->reloadData();
    if (selectedID) {
        const qsizetype index = m_rowIDs.indexOf(*selectedID);
        if (index >= 0)
            m_table->setSelectedRow(int(index));
    }
    updateEmptyState();
    m_applyingUpdate = false;
    restoreScrollAnchor(anchor);
    if (animate)
        animateVisibleRows(before, previousIDs);
    updateVisibleHour();
}

// MARK: data source

QString TimelineViewController::rowID(int row) const
{
    return row >= 0 && row < m_rowIDs.size() ? m_rowIDs[row] : QString();
}

QString TimelineViewController::reuseIdentifier(int row) const
{
    switch (m_rows[row].kind()) {
    case TimelineRow::Kind::event: return eventCellID;
    case TimelineRow::Kind::summary: return summaryCellID;
    case TimelineRow::Kind::gap: return gapCellID;
    }
    return gapCellID;
}

QWidget* TimelineViewController::makeCell(const QString& reuseIdentifier)
{
    QWidget* cell = nullptr;
    if (reuseIdentifier == eventCellID)
        cell = new TimelineEventCell;
    else if (reuseIdentifier == summaryCellID)
        cell = new TimelineSummaryCell;
    else
        cell = new TimelineGapCell;
    cell->setProperty("reuseIdentifier", reuseIdentifier);
    return cell;
}

void TimelineViewController::configureCell(QWidget* cell, int row)
{
    const TimelineRow& value = m_rows[row];
    const bool first = row == 0;
    const bool last = row == m_rows.size() - 1;
    QPointer<TimelineViewController> weak(this);
    if (const ActivityEvent* event = value.eventValue()) {
        auto* eventCell = static_cast<TimelineEventCell*>(cell);
        eventCell->loadThumbnail = loadAppshotThumbnail;
        eventCell->configure(*event, timeText(event->occurredAt));
        eventCell->setFirst(first);
        eventCell->setLast(last);
        eventCell->onDelete = [weak](const ActivityEvent& shown) {
            if (weak && weak->onDelete)
                weak->onDelete(shown);
        };
        eventCell->onInspect = [weak](const ActivityEvent& shown) {
            if (weak && weak->onInspect)
                weak->onInspect(shown);
        };
    } else if (const TimelineSummary* summary = value.summaryValue()) {
        auto* summaryCell = static_cast<TimelineSummaryCell*>(cell);
        summaryCell->configure(*summary, timeText(summary->startedAt), timeText(summary->endedAt));
        summaryCell->setFirst(first);
        summaryCell->setLast(last);
        summaryCell->onInspect = [weak](const TimelineSummary& shown) {
            if (weak && weak->onInspectSummary)
                weak->onInspectSummary(shown);
        };
        summaryCell->onInspectSkill = [weak](const TimelineSummary& shown) {
            if (weak && weak->onInspectSkill)
                weak->onInspectSkill(shown);
        };
    } else if (const CaptureCoverage::Gap* gap = value.gapValue()) {
        static_cast<TimelineGapCell*>(cell)->configure(*gap, m_model.calendar());
    }
}

int TimelineViewController::rowHeight(int row, int columnWidth)
{
    if (row < 0 || row >= m_rows.size())
        return 58;
    const int width = std::max(columnWidth, 100);
    const TimelineRow& value = m_rows[row];
    const QString& id = m_rowIDs[row];
    const auto cached = m_heightCache.constFind(id);
    if (cached != m_heightCache.constEnd() && cached->width == width && cached->row == value)
        return cached->height;
    ++m_measureCount;
    int height = 58;
    if (const ActivityEvent* event = value.eventValue()) {
        height = TimelineEventCell::measuredHeight(*event, width);
    } else if (const TimelineSummary* summary = value.summaryValue()) {
        m_summarySizingCell->configure(*summary, timeText(summary->startedAt), timeText(summary->endedAt));
        height = m_summarySizingCell->layoutContent(width, false);
    } else if (const CaptureCoverage::Gap* gap = value.gapValue()) {
        m_gapSizingCell->configure(*gap, m_model.calendar());
        height = m_gapSizingCell->rowHeight(width);
    }
    m_heightCache.insert(id, CachedHeight{value, width, height});
    return height;
}

// MARK: scroll anchor and width

TimelineViewController::ScrollAnchor TimelineViewController::captureScrollAnchor() const
{
    const int top = m_table->scrollOffset();
    if (top <= 1 || m_rows.isEmpty())
        return ScrollAnchor{};
    ScrollAnchor anchor{false, {}};
    const std::optional<std::pair<int, int>> visible = m_table->visibleRows();
    if (!visible || visible->first >= m_rows.size())
        return anchor;
    const int first = visible->first;
    for (int i = first; i < m_rows.size(); ++i)
        anchor.rowOffsets.append({m_rowIDs[i], top - m_table->rowRect(i).top()});
    for (int i = first - 1; i >= 0; --i)
        anchor.rowOffsets.append({m_rowIDs[i], top - m_table->rowRect(i).top()});
    return anchor;
}

void TimelineViewController::restoreScrollAnchor(const ScrollAnchor& anchor)
{
    int target = 0;
    if (!anchor.isAtTop) {
        target = m_table->scrollOffset();
        for (const auto& [id, offset] : anchor.rowOffsets) {
            const qsizetype index = m_rowIDs.indexOf(id);
            if (index >= 0) {
                target = offset + m_table->rowRect(int(index)).top();
                break;
            }
        }
    }
    m_table->setScrollOffset(target);
}

void TimelineViewController::widthChanged(int width)
{
    if (m_applyingUpdate || width <= 0 || width == m_lastWidth)
        return;
    const ScrollAnchor anchor = captureScrollAnchor();
    m_lastWidth = width;
    // Every cached height is for another width now, so each row is measured
    // again; rows measured at this width already (before a deferred resize
    // reached the table) are not.
    m_table->reloadData();
    restoreScrollAnchor(anchor);
}

// MARK: animations

QHash<QString, int> TimelineViewController::visibleRowPositions() const
{
    QHash<QString, int> positions;
    const std::optional<std::pair<int, int>> visible = m_table->visibleRows();
    if (!visible)
        return positions;
    const int top = m_table->scrollOffset();
    for (int i = visible->first; i <= visible->second && i < m_rows.size(); ++i)
        positions.insert(m_rowIDs[i], m_table->rowRect(i).top() - top);
    return positions;
}

void TimelineViewController::animateVisibleRows(const QHash<QString, int>& before, const QSet<QString>& previousIDs)
{
    const std::optional<std::pair<int, int>> visible = m_table->visibleRows();
    if (!visible)
        return;
    struct Start {
        QString id;
        double offset;
        double opacity;
    };
    QList<Start> starts;
    const int top = m_table->scrollOffset();
    for (int i = visible->first; i <= visible->second; ++i) {
        const QString& id = m_rowIDs[i];
        const int y = m_table->rowRect(i).top() - top;
        double offset = 0;
        double opacity = 1;
        if (const auto old = before.constFind(id); old != before.constEnd()) {
            offset = *old - y;
        } else if (!previousIDs.contains(id)) {
            offset = -8;
            opacity = 0;
        }
        if (std::abs(offset) > 0.5 || opacity < 1)
            starts.append({id, std::abs(offset) > 0.5 ? offset : 0, opacity});
    }
    if (starts.isEmpty())
        return;
    auto* animation = new QVariantAnimation(this);
    animation->setDuration(rowAnimationMilliseconds);
    animation->setEasingCurve(Motion::settle());
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QPointer<TimelineTableView> table(m_table);
    connect(animation, &QVariantAnimation::valueChanged, this, [table, starts](const QVariant& value) {
        if (!table)
            return;
        const double progress = value.toDouble();
        for (const Start& start : starts)
            table->setRowEffect(start.id, start.offset * (1 - progress),
                                start.opacity + (1 - start.opacity) * progress);
    });
    connect(animation, &QVariantAnimation::finished, this, [table] {
        if (table)
            table->clearRowEffects();
    });
    // The rows start from their old look at once, not on the first tick.
    for (const Start& start : starts)
        m_table->setRowEffect(start.id, start.offset, start.opacity);
    m_rowAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void TimelineViewController::revealDayChangeIfNeeded(bool hasContent)
{
    if (!m_model.pendingDayDirection() || m_isSwappingDay)
        return;
    const TimelineRowModel::DayDirection direction = *m_model.takePendingDayDirection();
    if (!hasContent || !Motion::shouldAnimate(this))
        return;
    m_isSwappingDay = true;
    // Out (0.14 s), shifted 10 px toward where the day came from, back in
    // (0.28 s); the shift is taken off 0.33 s after the fade-in began.
    auto fade = [this](double from, double to, int milliseconds) {
        auto* animation = new QVariantAnimation(this);
        animation->setDuration(milliseconds);
        animation->setEasingCurve(Motion::settle());
        animation->setStartValue(from);
        animation->setEndValue(to);
        QPointer<TimelineTableView> table(m_table);
        connect(animation, &QVariantAnimation::valueChanged, this, [table](const QVariant& value) {
            if (table)
                Motion::setAlpha(table, value.toDouble());
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    };
    fade(1, 0, 140);
    QPointer<TimelineViewController> weak(this);
    QTimer::singleShot(140, this, [weak, direction, fade] {
        if (!weak)
            return;
        const QPoint home = weak->rect().adjusted(4, 12, -4, -4).topLeft();
        const int shift = direction == TimelineRowModel::DayDirection::backward ? -10 : 10;
        weak->m_table->move(home + QPoint(shift, 0));
        Motion::setAlpha(weak->m_table, 0);
        fade(0, 1, 280);
        QTimer::singleShot(330, weak, [weak] {
            if (!weak)
                return;
            weak->m_table->move(weak->rect().adjusted(4, 12, -4, -4).topLeft());
            Motion::setAlpha(weak->m_table, 1);
            weak->m_isSwappingDay = false;
        });
    });
}

// MARK: visible hour and hour reveal

bool TimelineViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The user's own scrolling stops a reveal where it stands.
    if ((watched == m_table || watched == m_table->viewport()) && m_animatedHour
        && (event->type() == QEvent::Wheel || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::KeyPress)) {
        cancelScrollAnimation();
        updateVisibleHour();
    }
    return QWidget::eventFilter(watched, event);
}

std::optional<int> TimelineViewController::firstVisibleTimedRow() const
{
    if (!m_model.summaryDay() || m_rows.isEmpty())
        return std::nullopt;
    const int viewportHeight = m_table->viewport()->height();
    const int total = m_table->contentHeight();
    if (viewportHeight <= 0 || m_table->viewport()->width() <= 0 || total <= 0)
        return std::nullopt;
    const int top = m_table->scrollOffset();
    const int probe = top < 0 ? 0 : std::min(top, std::max(total - viewportHeight, 0));
    const int row = m_table->rowAt(probe);
    if (row < 0 || row >= m_rows.size())
        return std::nullopt;
    for (int index = row; index < m_rows.size(); ++index)
        if (m_rows[index].kind() != TimelineRow::Kind::event)
            return index;
    return std::nullopt;
}

void TimelineViewController::updateVisibleHour()
{
    if (m_visibleHourUpdateDepth > 0 || m_applyingUpdate)
        return;
    m_lastViewportTop = m_table->scrollOffset();
    m_lastViewportSize = m_table->viewport()->size();
    std::optional<int> hour;
    if (m_animatedHour) {
        hour = m_animatedHour;
    } else if (const std::optional<int> row = firstVisibleTimedRow()) {
        const QString id = m_rows[*row].id();
        if (m_revealedHour && m_revealedHour->second == id) {
            hour = m_revealedHour->first;
        } else {
            m_revealedHour.reset();
            hour = m_model.calendar().components(m_rows[*row].date()).hour;
        }
    } else {
        m_revealedHour.reset();
    }
    if (hour == m_visibleHour)
        return;
    m_visibleHour = hour;
    if (onVisibleHourChange)
        onVisibleHourChange(hour);
}

void TimelineViewController::viewportDidChange()
{
    const int previousTop = m_lastViewportTop;
    const QSize previousSize = m_lastViewportSize;
    m_lastViewportTop = m_table->scrollOffset();
    m_lastViewportSize = m_table->viewport()->size();
    if (m_visibleHourUpdateDepth > 0 || m_applyingUpdate)
        return;
    if (m_animatedHour) {
        if (previousSize != m_lastViewportSize) {
            cancelScrollAnimation();
            updateVisibleHour();
        }
        return;
    }
    if (previousTop == m_lastViewportTop)
        return;
    // A new size re-reads the hour the relayout left at the top; only a move of the user's clears the reveal.
    if (previousSize == m_lastViewportSize)
        m_revealedHour.reset();
    updateVisibleHour();
}

void TimelineViewController::cancelScrollAnimation()
{
    if (!m_animatedHour)
        return;
    ++m_scrollAnimationID;
    m_animatedHour.reset();
    m_revealedHour.reset();
    ++m_visibleHourUpdateDepth;
    if (m_scrollAnimation) {
        m_scrollAnimation->stop();
        m_scrollAnimation->deleteLater();
        m_scrollAnimation = nullptr;
    }
    --m_visibleHourUpdateDepth;
}

QList<std::pair<Instant, Instant>> TimelineViewController::hourParts(Instant day, int hour, const DayCalendar& calendar)
{
    QList<std::pair<Instant, Instant>> parts;
    const Instant start = calendar.startOfDay(day);
    const Instant end = calendar.startOfNextDay(day);
    Instant cursor = start;
    while (cursor < end) {
        const auto components = calendar.components(cursor);
        const Instant hourStart = cursor - components.minute * 60 - components.second - (cursor - std::floor(cursor));
        const Instant next = std::min(hourStart + 3600, end);
        if (next <= cursor)
            break;
        if (components.hour == hour)
            parts.append({ std::max(hourStart, start), next });
        cursor = next;
    }
    return parts;
}

bool TimelineViewController::revealSummary(int hour, const DayCalendar& calendar, bool animated)
{
    if (hour < 0 || hour > 23 || !m_model.summaryDay() || m_rows.isEmpty())
        return false;
    const QList<std::pair<Instant, Instant>> parts = hourParts(*m_model.summaryDay(), hour, calendar);
    auto overlaps = [&parts](Instant from, Instant to) {
        return std::any_of(parts.cbegin(), parts.cend(),
                           [&](const auto& part) { return from < part.second && to > part.first; });
    };
    QList<int> candidates;
    for (int i = 0; i < m_rows.size(); ++i)
        if (const CaptureCoverage::Gap* gap = m_rows[i].gapValue(); gap && overlaps(gap->start, gap->end))
            candidates.append(i);
    if (candidates.isEmpty())
        for (int i = 0; i < m_rows.size(); ++i)
            if (const TimelineSummary* summary = m_rows[i].summaryValue();
                summary && summary->startedAt < summary->endedAt && overlaps(summary->startedAt, summary->endedAt))
                candidates.append(i);
    if (candidates.isEmpty())
        return false;
    int target = candidates.first();
    for (int index : candidates)
        if (m_rows[index].date() < m_rows[target].date())
            target = index;

    ++m_visibleHourUpdateDepth;
    cancelScrollAnimation();
    updateEmptyState();
    m_table->setSelectedRow(target);
    const int y = std::min(std::max(m_table->rowRect(target).top(), 0), m_table->maximumScrollOffset());
    scrollToSummary(y, hour, animated);
    --m_visibleHourUpdateDepth;
    updateVisibleHour();
    return true;
}

void TimelineViewController::rememberReveal(int hour)
{
    if (const std::optional<int> row = firstVisibleTimedRow())
        m_revealedHour = std::make_pair(hour, m_rows[*row].id());
    else
        m_revealedHour.reset();
}

void TimelineViewController::scrollToSummary(int y, int hour, bool animated)
{
    const int from = m_table->scrollOffset();
    if (animated && Motion::allowsMotion() && std::abs(from - y) > 1) {
        const quint64 id = ++m_scrollAnimationID;
        m_animatedHour = hour;
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(from);
        animation->setEndValue(y);
        animation->setDuration(500);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.37, 0), QPointF(0.63, 1), QPointF(1, 1));
        animation->setEasingCurve(curve);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, id](const QVariant& value) {
            if (id != m_scrollAnimationID)
                return;
            ++m_visibleHourUpdateDepth;
            m_table->setScrollOffset(value.toInt());
            --m_visibleHourUpdateDepth;
        });
        QPointer<TimelineViewController> weak(this);
        connect(animation, &QVariantAnimation::finished, this, [weak, id, hour] {
            if (!weak || id != weak->m_scrollAnimationID)
                return;
            weak->m_animatedHour.reset();
            weak->m_scrollAnimation = nullptr;
            weak->m_lastViewportTop = weak->m_table->scrollOffset();
            weak->rememberReveal(hour);
            weak->updateVisibleHour();
        });
        m_scrollAnimation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
        return;
    }
    m_table->setScrollOffset(y);
    m_lastViewportTop = m_table->scrollOffset();
    rememberReveal(hour);
}

} // namespace zorvik
