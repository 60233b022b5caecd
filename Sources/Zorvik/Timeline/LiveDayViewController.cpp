#include "LiveDayViewController.h"

#include "Platform/DesktopCompositing.h"
#include "WindowEdge.h"

#include "Shared/ChatOverviewState.h"

#include "Recording/AppshotThumbnails.h"
#include "DayOverviewViewController.h"
#include "HistorySearchBarView.h"
#include "HistorySearchViewController.h"
#include "Timeline/MomentNoteEditor.h"
#include "Timeline/MomentNoteViewController.h"
#include "TimelineHeaderView.h"
#include "TimelineViewController.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "Recording/ActivityService.h"
#include "Appshots/CapturedContentWindowController.h"
#include "Motion.h"
#include "SharedViews.h"
#include "Theme.h"

#include "CancellationError.h"
#include "L10n.h"
#include "TimelineSummaryBuilder.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

constexpr double kFadeSeconds = 0.14;

} // namespace

ActivityContext LiveDayViewController::manualContext()
{
    return ActivityContext { QStringLiteral("zorvik.manual"), L10n::tr("Personal note"), std::nullopt, std::nullopt };
}

LiveDayViewController::LiveDayViewController(ActivityService& activity, DiagnosticLog& diagnostics,
                                             Dependencies dependencies, QWidget* parent)
    : QWidget(parent),
      m_activity(activity),
      m_clock(dependencies.clock),
      m_calendar(dependencies.calendar),
      m_history(std::make_unique<DayHistoryState>(activity.historyRepository(), m_clock->now(), m_calendar, 200, 0.2,
                                                  diagnostics, dependencies.scheduler)),
      m_historySearch(std::make_unique<HistorySearchState>(activity.historyRepository(), 50, 0.25,
                                                           dependencies.scheduler)),
      m_chatOverview(std::make_unique<ChatOverviewState>()),
      m_refreshMilliseconds(dependencies.refreshMilliseconds)
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    // Load status.
    m_loadStatusRow = new QWidget;
    auto* statusLayout = new QHBoxLayout(m_loadStatusRow);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(8);
    m_loadLabel = label(QString(), 12, QFont::Normal, Theme::secondary());
    m_loadLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusLayout->addWidget(m_loadLabel, 1);
    m_retry = new QPushButton(L10n::tr("Retry"));
    m_retry->setFont(Theme::font(12, QFont::Medium));
    connect(m_retry, &QPushButton::clicked, this, [this] { retryHistory(); });
    statusLayout->addWidget(m_retry);
    stack->addWidget(m_loadStatusRow);

    m_header = new TimelineHeaderView(nullptr, m_calendar, m_clock);
    stack->addWidget(m_header);

    auto* content = new QWidget;
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* contentLayout = new QGridLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_overview = new DayOverviewViewController(m_calendar);
    m_timeline = new TimelineViewController(nullptr, m_calendar);
    m_searchController = new HistorySearchViewController(*m_historySearch);
    contentLayout->addWidget(m_overview, 0, 0);
    contentLayout->addWidget(m_timeline, 0, 0);
    contentLayout->addWidget(m_searchController, 0, 0);
    stack->addWidget(content, 1);

    m_searchBarRow = new QWidget;
    auto* barLayout = new QHBoxLayout(m_searchBarRow);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->setSpacing(8);
    barLayout->addWidget(m_searchController->bar(), 1);
    barLayout->addWidget(m_timeline->addNoteButton());
    stack->addWidget(m_searchBarRow);

    // The note editor, in a popover that closes on a click elsewhere.
    m_notePopover = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
    m_notePopover->setObjectName(QStringLiteral("moment-note-popover"));
    Theme::applyDarkAppearance(*m_notePopover);
    WindowEdge::install(*m_notePopover, 12, DesktopCompositing::isActive(), Theme::Surface::background());
    auto* noteLayout = new QVBoxLayout(m_notePopover);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    m_noteComposer = new MomentNoteViewController;
    noteLayout->addWidget(m_noteComposer);
    m_timeline->addNoteButton()->setVisible(!m_activity.isPreview());

    // Callbacks.
    QPointer<LiveDayViewController> self(this);
    m_header->onSelectDay = [self](Instant date) {
        if (self)
            self->selectTimelineDay(date);
    };
    m_header->onSelectHour = [self](int hour) {
        return self && self->m_timeline->revealSummary(hour, self->m_calendar, true);
    };
    m_timeline->onVisibleHourChange = [self](std::optional<int> hour) {
        if (self)
            self->m_header->highlight(hour);
    };
    m_searchController->onSearchModeChange = [self](bool searching) {
        if (!self)
            return;
        if (searching)
            self->cancelSummaryLoad();
        self->updateHistory();
    };
    QPointer<ActivityService> activityRef(&m_activity);
    auto remove = [activityRef](const ActivityEvent& event) {
        if (activityRef)
            activityRef->deleteEvent(event);
    };
    auto inspectEvent = [self](const ActivityEvent& event) {
        if (self)
            self->inspect(event);
    };
    m_overview->onDelete = m_timeline->onDelete = m_searchController->onDelete = remove;
    m_overview->onInspect = m_timeline->onInspect = m_searchController->onInspect = inspectEvent;
    m_timeline->loadAppshotThumbnail = [activityRef](const ActivityEvent& event,
                                                     TimelineEventCell::ThumbnailCompletion completion) {
        const std::optional<QUrl> url = activityRef ? activityRef->appshotImageURL(event) : std::nullopt;
        if (!url) {
            completion(std::nullopt);
            return;
        }
        AppshotThumbnails::load(event.id, url->toLocalFile(), std::move(completion));
    };
    m_timeline->onAddNote = [self] {
        if (self)
            self->beginMoment(nullptr);
    };
    m_timeline->onInspectSummary = [self](const TimelineSummary& summary) {
        if (self)
            self->inspectSummary(summary, false);
    };
    m_timeline->onInspectSkill = [self](const TimelineSummary& summary) {
        if (self)
            self->inspectSummary(summary, true);
    };
    m_noteComposer->onSave = [self] {
        if (self)
            self->saveMoment();
    };
    m_noteComposer->onCancel = [self] {
        if (self)
            self->cancelMoment();
    };
    m_noteComposer->onDismiss = [self] {
        if (self && self->m_notePopover)
            self->m_notePopover->hide();
    };
    connect(m_history.get(), &DayHistoryState::changed, this, [this] { updateHistory(); });

    // The recording controller's notices.
    connect(&m_activity, &ActivityService::didChange, this, [this] {
        updateLoadStatus();
        if (m_active && m_activity.store() && !m_history->snapshot() && !m_history->isLoading()
            && !m_history->errorMessage())
            m_history->refresh();
    });
    connect(&m_activity, &ActivityService::historyDidChange, this, [this] {
        if (!m_active)
            return;
        m_history->historyDidChange();
        if (m_searchIsActive)
            m_historySearch->refresh(true);
    });
    connect(&m_activity, &ActivityService::didDelete, this, [this](const std::optional<QString>&) {
        AppshotThumbnails::clearCache();
        cancelSummaryLoad();
        m_historySearch->invalidate(m_searchIsActive);
        m_timeline->updateSummaries({}, m_history->selectedDate(), {}, {}, true);
        m_header->updateActivity({}, std::nullopt, std::nullopt);
        m_history->invalidate();
        if (!m_active)
            m_history->cancel();
    });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                refreshCalendar();
        });

    m_refreshTimer = new QTimer(this);
    m_refreshTimer->setInterval(m_refreshMilliseconds);
    connect(m_refreshTimer, &QTimer::timeout, this, [this] { refreshTick(); });

    updateLoadStatus();
    updateHistory();
}

LiveDayViewController::~LiveDayViewController()
{
    if (m_summaryTask)
        m_summaryTask->cancel();
    disconnect(m_summaryObserver);
}

// MARK: - Activation

void LiveDayViewController::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    m_refreshTimer->stop();
    if (!active) {
        closePopovers();
        m_history->cancel();
        cancelSummaryLoad();
    } else {
        m_refreshTimer->start();
        refreshCalendar();
        updateLoadStatus();
        if (m_activity.store())
            m_history->refresh();
        updateHistory();
    }
    updateSearchActivity();
}

void LiveDayViewController::refreshTick()
{
    // Also the day-change check: the timer outlives midnight while the screen is on.
    refreshCalendar();
    if (!m_showingChatOverview && m_selectedTab == 1 && m_calendar.isSameDay(m_history->selectedDate(), now()))
        m_history->refresh();
}

QPlainTextEdit* LiveDayViewController::noteEditor() const { return m_noteComposer->editor(); }

void LiveDayViewController::prepareToOpen()
{
    if (m_noteComposer->editor()->toPlainText().isEmpty())
        m_momentContext = m_activity.contextForMoment();
}

void LiveDayViewController::setShowingChatOverview(bool showing)
{
    if (m_showingChatOverview == showing)
        return;
    m_showingChatOverview = showing;
    if (showing)
        closePopovers();
    updateSearchActivity();
    updateHistory();
}

void LiveDayViewController::setSelectedTab(int tab)
{
    m_selectedTab = tab;
    updateSearchActivity();
    updateHistory();
}

void LiveDayViewController::updateSearchActivity()
{
    const bool wanted = m_active && !m_showingChatOverview && m_selectedTab == 1;
    if (wanted == m_searchIsActive)
        return;
    m_searchIsActive = wanted;
    if (wanted)
        m_historySearch->refresh(false);
    else
        m_historySearch->cancel();
}

// MARK: - What is shown

void LiveDayViewController::headerUpdate()
{
    m_header->update(m_history->selectedDate(), now());
}

void LiveDayViewController::updateChatOverview()
{
    m_chatOverview->setSnapshot(m_history->snapshot());
    updateLoadStatus();
}

bool LiveDayViewController::usesRecaps() const
{
    return m_summaryService && m_summaryService->isReady();
}

void LiveDayViewController::updateHistory()
{
    updateChatOverview();
    const bool searching = m_selectedTab == 1 && !m_historySearch->query().isEmpty();
    Motion::setVisibleWithFade(m_timeline, m_selectedTab == 1 && !searching, kFadeSeconds);
    Motion::setVisibleWithFade(m_overview, m_selectedTab != 1, kFadeSeconds);
    Motion::setVisibleWithFade(m_searchController, searching, kFadeSeconds);
    m_searchController->bar()->setVisible(m_selectedTab == 1);
    m_searchBarRow->setVisible(m_selectedTab == 1);
    m_timeline->addNoteButton()->setVisible(!m_activity.isPreview() && m_selectedTab == 1 && !searching);
    m_header->setVisible(m_selectedTab == 1 && !searching);
    headerUpdate();
    if (!m_active || m_showingChatOverview || searching)
        return;
    const Instant day = m_history->selectedDate();
    const auto& snapshot = m_history->snapshot();
    if (m_selectedTab != 1) {
        m_overview->update(snapshot, !m_overviewDay || *m_overviewDay != day);
        m_overviewDay = day;
        return;
    }
    // Switching between recaps and raw events lays the rows out anew.
    if (usesRecaps() != m_showsRecaps) {
        cancelSummaryLoad();
        m_showsRecaps = usesRecaps();
        m_timelineDay.reset();
    }
    if (m_showsRecaps) {
        refreshSummaries();
        return;
    }
    const QList<CaptureCoverage::Gap> gaps =
        snapshot && snapshot->captureCoverage ? snapshot->captureCoverage->gaps : QList<CaptureCoverage::Gap>();
    m_timeline->updateEvents(snapshot ? snapshot->events : QList<ActivityEvent>(), gaps,
                             !m_timelineDay || *m_timelineDay != day);
    m_timelineDay = day;
    // Raw mode has no recap service: the bars count the day's events.
    if (snapshot)
        m_header->updateActivity(TimelineSummaryBuilder::hourlyEventCounts(snapshot->events, day, m_calendar),
                                 snapshot->captureCoverage, day);
}

void LiveDayViewController::updateLoadStatus()
{
    std::optional<QString> message = m_history->errorMessage();
    if (!message)
        message = m_summaryError;
    if (!message && !m_activity.store())
        message = m_activity.errorMessage();
    // The chat page's overview shows the same state.
    m_chatOverview->setErrorMessage(message);
    m_chatOverview->setLoading(m_activity.isLoading() || m_history->isLoading());
    m_loadLabel->setText(message.value_or(QString()));
    m_loadLabel->setToolTip(message.value_or(QString()));
    if (message)
        m_loadLabel->setColor(Theme::amber());
    m_retry->setVisible(message.has_value());
    m_timeline->setLoadFailureShown(message.has_value());
    m_loadStatusRow->setVisible(message.has_value() && !(m_selectedTab == 1 && !m_historySearch->query().isEmpty()));
}

void LiveDayViewController::retryHistory()
{
    if (m_activity.store())
        m_history->refresh();
    else
        m_activity.openHistory();
}

// MARK: - Recaps

void LiveDayViewController::configureSummaries(TimelineSummarySource* service)
{
    disconnect(m_summaryObserver);
    m_summaryService = service;
    if (service)
        m_summaryObserver = connect(service, &TimelineSummarySource::didChange, this, [this] {
            cancelSummaryLoad();
            if (m_summaryService && m_timeline->summaryIntervalMinutes != m_summaryService->intervalMinutes())
                m_timelineDay.reset();
            if (m_active && !m_showingChatOverview)
                updateHistory();
        });
    updateHistory();
}

void LiveDayViewController::refreshSummaries()
{
    if (!usesRecaps() || !m_activity.store())
        return;
    const Instant day = m_history->selectedDate();
    if (!m_timelineDay || *m_timelineDay != day) {
        cancelSummaryLoad();
        m_timeline->updateSummaries({}, day, {}, {}, true);
        m_timelineDay = day;
    }
    if (m_summaryTask) {
        m_summaryRefreshPending = true;
        return;
    }
    m_timeline->summaryIntervalMinutes = m_summaryService->intervalMinutes();
    if (m_timeline->summaries().isEmpty() && m_timeline->moments().isEmpty() && m_timeline->gaps().isEmpty())
        m_timeline->setLoading(true, expectedPeriods(day), [this] { retrySummaries(); });
    const quint64 generation = m_summaryGeneration;
    CancellationToken token;
    m_summaryTask = token;
    QPointer<LiveDayViewController> self(this);
    m_summaryService->timeline(day, token, [self, generation, day, token](AsyncResult<TimelineSummarySource::Day> result) {
        if (!self || self->m_summaryGeneration != generation)
            return;
        if (result.succeeded()) {
            if (token.isCancelled() || self->m_history->selectedDate() != day || !self->m_active)
                return;
            const TimelineSummarySource::Day& loaded = result.value();
            self->m_timeline->setLoading(false, std::nullopt, nullptr);
            QList<ActivityEvent> moments;
            if (const auto& snapshot = self->m_history->snapshot())
                moments = snapshot->moments + snapshot->appshots;
            self->m_timeline->updateSummaries(loaded.summaries, day, moments,
                                              loaded.captureCoverage ? loaded.captureCoverage->gaps
                                                                     : QList<CaptureCoverage::Gap>(),
                                              false);
            self->m_header->updateActivity(loaded.hourlyEventCounts, loaded.captureCoverage, day);
            self->m_header->highlight(self->m_timeline->visibleHour());
            self->m_summaryError.reset();
            if (self->m_summaryService) {
                const auto [finished, total] = self->m_summaryService->progress();
                self->m_timeline->setLoadingProgress(finished, total);
            }
        } else {
            try {
                std::rethrow_exception(result.error());
            } catch (const CancellationError&) {
                return;
            } catch (...) {
            }
            const QString message = L10n::tr("Summaries could not be loaded. Please try again.");
            self->m_timeline->setLoading(true, self->expectedPeriods(day), [self] {
                if (self)
                    self->retrySummaries();
            });
            self->m_timeline->showLoadingFailure(message, [self] {
                if (self)
                    self->retrySummaries();
            });
            self->m_summaryError = message;
        }
        self->m_summaryTask.reset();
        self->updateLoadStatus();
        if (self->m_summaryRefreshPending) {
            self->m_summaryRefreshPending = false;
            self->refreshSummaries();
        }
    });
}

void LiveDayViewController::retrySummaries()
{
    if (!usesRecaps())
        return;
    cancelSummaryLoad();
    refreshSummaries();
}

void LiveDayViewController::cancelSummaryLoad()
{
    ++m_summaryGeneration;
    if (m_summaryTask)
        m_summaryTask->cancel();
    m_summaryTask.reset();
    m_summaryRefreshPending = false;
    m_summaryError.reset();
    if (m_timeline && m_timeline->isLoading())
        m_timeline->setLoading(false, std::nullopt, nullptr);
}

int LiveDayViewController::expectedPeriods(Instant day) const
{
    const double interval = m_summaryService ? std::max(1, m_summaryService->intervalMinutes()) * 60.0 : 1800.0;
    int count = 0;
    const auto& snapshot = m_history->snapshot();
    if (snapshot && m_calendar.isSameDay(snapshot->day, day)) {
        const Instant start = m_calendar.startOfDay(day);
        QSet<qint64> indices;
        for (const QList<ActivityEvent>* list : { &snapshot->events, &snapshot->moments })
            for (const ActivityEvent& event : *list) {
                const double offset = (event.occurredAt - start) / interval;
                if (offset >= 0)
                    indices.insert(qint64(offset));
            }
        count = int(indices.size());
    } else if (m_calendar.isSameDay(day, now())) {
        count = int((now() - m_calendar.startOfDay(now())) / interval);
    }
    return std::clamp(count, 1, 8);
}

// MARK: - Days

void LiveDayViewController::selectTimelineDay(Instant date)
{
    if (m_calendar.isSameDay(date, m_history->selectedDate())) {
        headerUpdate();
        return;
    }
    m_followsToday = m_calendar.isSameDay(date, now());
    cancelSummaryLoad();
    m_history->selectDay(date);
    headerUpdate();
    if (onDateChange)
        onDateChange(m_history->selectedDate());
}

void LiveDayViewController::showToday()
{
    selectTimelineDay(m_calendar.startOfDay(now()));
    m_followsToday = true;
    headerUpdate();
}

void LiveDayViewController::refreshCalendar()
{
    if (!m_active)
        return;
    const Instant today = m_calendar.startOfDay(now());
    if (m_followsToday && m_history->selectedDate() != today) {
        m_history->selectDay(today);
        if (onDateChange)
            onDateChange(m_history->selectedDate());
    }
    headerUpdate();
}

void LiveDayViewController::showState(const QString& name)
{
    if (name == QLatin1String("yesterday")) {
        m_followsToday = false;
        m_history->selectDay(m_calendar.startOfDay(now(), -1));
        headerUpdate();
    }
    m_selectedTab = name == QLatin1String("timeline") ? 1 : 0;
    updateSearchActivity();
    updateHistory();
}

// MARK: - Search, inspection, popovers

bool LiveDayViewController::hasHistorySearch() const
{
    return m_selectedTab == 1 && !m_showingChatOverview && !m_historySearch->query().isEmpty();
}

bool LiveDayViewController::clearHistorySearch()
{
    if (!hasHistorySearch())
        return false;
    m_searchController->setQuery(QString());
    if (m_searchController->bar()->window()->isVisible())
        m_searchController->bar()->field()->setFocus(Qt::ShortcutFocusReason);
    return true;
}

void LiveDayViewController::inspect(const ActivityEvent& event)
{
    if (m_inspector)
        m_inspector->close();
    m_inspector = new CapturedContentWindowController(event, m_activity);
    m_inspector->setAttribute(Qt::WA_DeleteOnClose);
    m_inspector->present();
}

void LiveDayViewController::inspectSummary(const TimelineSummary& summary, bool showSkill)
{
    if (!makeSummaryDetails)
        return;
    std::unique_ptr<QWidget> window = makeSummaryDetails(summary, showSkill);
    if (!window)
        return;
    if (m_summaryInspector)
        m_summaryInspector->close();
    m_summaryInspector = std::move(window);
    m_summaryInspector->show();
    m_summaryInspector->raise();
    m_summaryInspector->activateWindow();
}

bool LiveDayViewController::hasOpenPopover() const
{
    return (m_notePopover && m_notePopover->isVisible()) || m_header->isCalendarShown();
}

void LiveDayViewController::closePopovers()
{
    if (m_notePopover && m_notePopover->isVisible())
        m_notePopover->hide();
    m_header->closeCalendar();
}

// MARK: - Moments

void LiveDayViewController::beginMoment(QWidget* anchor)
{
    if (!m_activity.store())
        return;
    if (m_notePopover->isVisible()) {
        m_notePopover->hide();
        return;
    }
    QWidget* target = anchor ? anchor : m_timeline->addNoteButton();
    if (!target || !target->window() || !target->window()->isVisible())
        return;
    if (!m_momentContext)
        m_momentContext = m_activity.contextForMoment();
    m_header->closeCalendar();
    m_notePopover->adjustSize();
    const QPoint corner = target->mapToGlobal(QPoint(target->width(), 0));
    m_notePopover->move(corner.x() - m_notePopover->width(), corner.y() - m_notePopover->height() - 6);
    m_notePopover->show();
    m_noteComposer->editor()->setFocus(Qt::PopupFocusReason);
}

void LiveDayViewController::saveMoment()
{
    const QString note = m_noteComposer->editor()->toPlainText();
    if (note.trimmed().isEmpty())
        return;
    m_activity.saveMoment(m_momentContext.value_or(manualContext()), note);
    cancelMoment();
    m_followsToday = true;
    m_history->selectDay(now());
    headerUpdate();
    if (onDateChange)
        onDateChange(m_history->selectedDate());
}

void LiveDayViewController::cancelMoment()
{
    m_notePopover->hide();
    m_noteComposer->reset();
    m_momentContext.reset();
}

} // namespace zorvik
