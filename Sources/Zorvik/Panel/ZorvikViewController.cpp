#include "ZorvikViewController.h"

#include "Recording/ActivityService.h"
#include "Shared/ChatOverviewState.h"
#include "Demo/DemoContent.h"
#include "Onboarding/OnboardingRequests.h"

#include "ActionButton.h"
#include "ElidedLabel.h"
#include "MainTabControl.h"
#include "Motion.h"
#include "SharedViews.h"
#include "Theme.h"

#include "DiagnosticLog.h"
#include "L10n.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {
constexpr double kFadeSeconds = 0.14;
constexpr double kCrossFadeSeconds = 0.22;
constexpr double kEntranceSeconds = 0.28;
constexpr int kEntranceDelayMS = 154;
constexpr qreal kCornerRadius = 20;

DiagnosticOperation pageOperation(ZorvikViewController::Page page)
{
    switch (page) {
    case ZorvikViewController::Page::day: return DiagnosticOperation::pageTimeline;
    case ZorvikViewController::Page::settings: return DiagnosticOperation::pageSettings;
    case ZorvikViewController::Page::ai: return DiagnosticOperation::pageAI;
    case ZorvikViewController::Page::chat: return DiagnosticOperation::pageChat;
    }
    return DiagnosticOperation::pageChat;
}
} // namespace

ZorvikViewController::ZorvikViewController(ActivityService& activity, DiagnosticLog& diagnostics, PanelPages pages,
                                           LaunchAtLogin* launchAtLogin, Dependencies dependencies, QWidget* parent)
    : QWidget(parent), m_activity(activity), m_diagnostics(diagnostics), m_pages(std::move(pages)),
      m_launchAtLogin(launchAtLogin), m_clock(dependencies.clock ? dependencies.clock : Clock::system()),
      m_calendar(dependencies.calendar.value_or(DayCalendar::system()))
{
    setObjectName(QStringLiteral("panel-root"));
    // The panel itself holds the focus when it opens, so no control shows a focus ring until the keyboard moves there.
    setFocusPolicy(Qt::ClickFocus);
    resize(preferredSize);
    setAttribute(Qt::WA_StyledBackground, false);

    const PanelPageSetup setup { m_activity, m_diagnostics, m_launchAtLogin, m_pages.appshots };
    m_settings = m_pages.makeSettings(setup);
    QPointer<ZorvikViewController> self(this);
    m_settings->onChange = [self](SettingsPage::Change change) {
        if (self && self->m_page == Page::settings)
            self->render(change == SettingsPage::Change::section, true);
    };
    m_settings->onClose = [self] {
        if (self)
            self->showPage(self->m_mainPage, false);
    };
    m_settings->onOpenAI = [self] {
        if (self)
            self->openAI();
    };
    m_settings->onResetPlans = [self] {
        if (self)
            self->showPage(Page::chat, true);
    };
    m_settings->onShowWelcome = [] { OnboardingRequests::post(); };

    // The column under the header.
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(18, 8, 18, 18);
    m_layout->setSpacing(0);

    m_headerContainer = new QWidget;
    m_headerContainer->setObjectName(QStringLiteral("main-header"));
    m_headerContainer->setFixedHeight(28);
    m_layout->addWidget(m_headerContainer);

    m_mainTabs = new MainTabControl;
    m_mainTabs->setObjectName(QStringLiteral("main-tabs"));
    m_mainTabs->setAccessibleName(L10n::tr("Page navigation"));
    m_mainTabs->setSelectedSegment(0);
    m_mainTabs->setImage(0, QStringLiteral("bubble.left.and.bubble.right"), L10n::tr("Chat"));
    m_mainTabs->setSegmentToolTip(0, L10n::tr("Chat"));
    m_mainTabs->setImage(1, QStringLiteral("clock"), L10n::tr("Timeline"));
    m_mainTabs->setSegmentToolTip(1, L10n::tr("Timeline"));
    m_mainTabs->setFixedSize(80, 28);
    connect(m_mainTabs, &MainTabControl::segmentPicked, this, &ZorvikViewController::changeTab);
    inset(makeHeader(), m_headerContainer, 0);

    m_headerSpacing = new QSpacerItem(0, 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->addSpacerItem(m_headerSpacing);

    m_chatContainer = new QWidget;
    m_chatContainer->setObjectName(QStringLiteral("chat-container"));
    m_chatContainer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_layout->addWidget(m_chatContainer, 1);

    // The settings page and the preview day page scroll; the body is their content.
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("panel-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("#panel-scroll, #qt_scrollarea_viewport, #panel-body { background: transparent; }"
                                           "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                                           "QScrollBar::handle:vertical { background: rgba(255,255,255,60);"
                                           " border-radius: 3px; min-height: 24px; }"
                                           "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                                           "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    m_document = new QWidget;
    m_document->setObjectName(QStringLiteral("panel-body"));
    m_document->setAutoFillBackground(false);
    m_body = new QVBoxLayout(m_document);
    m_body->setContentsMargins(0, 0, 0, 2);
    m_body->setSpacing(0);
    m_body->addStretch(1);
    m_scroll->setWidget(m_document);

    m_contentHost = new QWidget;
    m_contentHost->setObjectName(QStringLiteral("content-host"));
    m_contentHost->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_layout->addWidget(m_contentHost, 1);
    inset(m_scroll, m_contentHost, 0);

    if (!isPreview()) {
        m_liveDay = m_pages.makeDay(setup);
        m_liveDayView = m_liveDay->view();
        inset(m_liveDayView, m_contentHost, 0);
        m_liveDay->onDateChange = [self](Instant date) {
            if (!self)
                return;
            self->setChatDay(date);
            self->updateTodayButton();
        };
    }

    // Observers.
    connect(&m_activity, &ActivityService::didChange, this, [this] {
        if (m_page == Page::settings && windowIsVisible())
            m_settings->refresh();
    });
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                applicationBecameActive();
        });
    }
    m_dayChange.setSingleShot(true);
    connect(&m_dayChange, &QTimer::timeout, this, &ZorvikViewController::dayChanged);
    scheduleDayChange();

    installChat();
    render(false, false);
}

ZorvikViewController::~ZorvikViewController()
{
    // The pages' views are children of this widget: they go while their pages still live.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

bool ZorvikViewController::isPreview() const
{
    return m_activity.isPreview();
}

Instant ZorvikViewController::now() const
{
    return m_clock->now();
}

Instant ZorvikViewController::today() const
{
    return m_calendar.startOfDay(now());
}

bool ZorvikViewController::windowIsVisible() const
{
    const QWidget* top = window();
    return top && top->isVisible();
}

QWidget* ZorvikViewController::makeHeader()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_settingsNavigation = new QWidget;
    auto* navigation = new QHBoxLayout(m_settingsNavigation);
    navigation->setContentsMargins(0, 0, 0, 0);
    navigation->setSpacing(6);
    auto* back = new ActionButton(QStringLiteral("chevron.left"), L10n::tr("Back"), Theme::secondary(),
                                  false);
    back->setObjectName(QStringLiteral("settings-back"));
    back->actionHandler = [this] { m_settings->goBack(); };
    m_settingsTitle = label(QString(), 12, QFont::DemiBold, Theme::text());
    m_settingsTitle->setObjectName(QStringLiteral("settings-title"));
    navigation->addWidget(back);
    navigation->addWidget(m_settingsTitle);
    m_settingsNavigation->hide();
    layout->addWidget(m_settingsNavigation);

    layout->addStretch(1);
    layout->addWidget(m_mainTabs);

    m_todayButton = new ActionButton(QStringLiteral("arrow.uturn.backward"), L10n::tr("Back to today"),
                                     Theme::amber(), false);
    m_todayButton->setObjectName(QStringLiteral("header-today"));
    m_todayButton->actionHandler = [this] { returnToToday(); };
    layout->addWidget(m_todayButton);

    m_settingsButton = new ActionButton(QStringLiteral("gearshape"), L10n::tr("Settings"),
                                        Theme::secondary(), false);
    m_settingsButton->setObjectName(QStringLiteral("header-settings"));
    m_settingsButton->actionHandler = [this] {
        if (m_page == Page::settings)
            showPage(m_mainPage, false);
        else
            showPage(Page::settings, false);
    };
    layout->addWidget(m_settingsButton);

    // The today button starts hidden (today is shown); the first render decides.
    m_todayButton->hide();
    m_lastShowedToday = false;
    return row;
}

void ZorvikViewController::installChat()
{
    ChatPageActions actions;
    QPointer<ZorvikViewController> self(this);
    actions.onSettings = [self] {
        if (self)
            self->openAI();
    };
    actions.onSource = [self](const QString& id) {
        if (!self)
            return;
        self->openAI();
        self->ensureAI().showSource(id);
    };
    actions.onRetryOverview = [self] {
        if (!self)
            return;
        if (self->m_activity.store()) {
            if (self->m_liveDay)
                self->m_liveDay->refresh();
        } else {
            self->m_activity.openHistory();
        }
    };
    actions.onInspectMoment = [self](const ActivityEvent& event) {
        if (self && self->m_liveDay)
            self->m_liveDay->inspect(event);
    };
    actions.onAddMoment = [self](QWidget* anchor) {
        if (self && self->m_liveDay)
            self->m_liveDay->beginMoment(anchor);
    };
    ChatOverviewState* overview = nullptr;
    if (isPreview()) {
        m_previewOverview = std::make_unique<ChatOverviewState>();
        fillPreviewOverview();
        overview = m_previewOverview.get();
    } else if (m_liveDay) {
        overview = m_liveDay->chatOverview();
    }
    m_chat = m_pages.makeChat(ChatPageSetup { m_activity, m_diagnostics, m_calendar.startOfDay(selectedDate()),
                                              m_liveDay.get(), actions, overview, m_pages.summaryService,
                                              m_pages.morningNoteService });
    m_chat->onOverviewVisibilityChange = [self] {
        if (self)
            self->updateHistoryActivity();
    };
    // The settings' recap rows work on the chat's recap service.
    m_settings->setSummaryService(m_chat->summaryService());
    m_chat->startServices();
    inset(m_chat->view(), m_chatContainer, 0);
}

void ZorvikViewController::fillPreviewOverview()
{
    if (m_previewOverview)
        m_previewOverview->setSnapshot(DemoContent::daySnapshot(m_daysAgo, now(), m_calendar));
}

AIPage& ZorvikViewController::ensureAI()
{
    if (!m_ai) {
        m_ai = m_pages.makeAI(PanelPageSetup { m_activity, m_diagnostics, m_launchAtLogin, m_pages.appshots });
        QPointer<ZorvikViewController> self(this);
        m_ai->onBack = [self] {
            if (!self)
                return;
            self->showPage(self->m_aiReturnPage, false);
            if (self->m_aiReturnPage == Page::settings)
                self->scrollTo(self->m_aiReturnScrollOrigin);
        };
        m_aiView = m_ai->view();
        m_aiView->hide();
        inset(m_aiView, m_contentHost, 0);
    }
    return *m_ai;
}

void ZorvikViewController::openAI()
{
    if (m_page != Page::ai) {
        m_aiReturnPage = m_page;
        m_aiReturnScrollOrigin = scrollOffset();
    }
    AIPage& ai = ensureAI();
    switch (m_aiReturnPage) {
    case Page::chat: ai.setBackTitle(L10n::tr("Back to chat")); break;
    case Page::settings: ai.setBackTitle(L10n::tr("Settings")); break;
    case Page::day:
    case Page::ai: ai.setBackTitle(L10n::tr("Back to your day")); break;
    }
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    ai.prepareToShow();
    showPage(Page::ai, true);
}

void ZorvikViewController::showPage(Page target, bool resetScroll)
{
    if (target != m_page)
        m_diagnostics.record(pageOperation(target), DiagnosticOutcome::changed);
    if (target != Page::settings)
        m_settings->endShortcutRecording();
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
    if (m_chat && m_chat->isComposerFocused())
        m_chat->setComposerFocused(false);

    bool reset = resetScroll;
    if (target == Page::settings) {
        if (m_page == Page::chat || m_page == Page::day) {
            m_settings->setSection(SettingsSection::main);
            reset = true;
        }
        m_page = Page::settings;
    } else {
        m_page = target;
        if (target == Page::chat || target == Page::day)
            m_mainPage = target;
    }
    render(reset, false);
}

void ZorvikViewController::render(bool resetScroll, bool forceBodyRebuild)
{
    m_headerSpacing->changeSize(0, m_page == Page::day ? 0 : 12, QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_layout->invalidate();

    m_settingsButton->setVisible(m_page != Page::settings);
    m_settingsButton->setColor(Theme::secondary());
    m_settingsNavigation->setVisible(m_page == Page::settings);
    m_settingsTitle->setText(settingsSectionTitle(m_settings->section()));

    updateTodayButton();

    const std::optional<Page> previous = m_lastShownPage;
    m_lastShownPage = m_page;
    const bool animate = previous && *previous != m_page && !isPreview();

    const bool mainPage = m_page == Page::day || m_page == Page::chat;
    Motion::setVisibleWithFade(m_mainTabs, mainPage, kFadeSeconds);
    m_mainTabs->setSelectedSegment(m_page == Page::chat ? 0 : 1);

    m_chatContainer->setVisible(m_page == Page::chat);
    m_contentHost->setVisible(m_page != Page::chat);
    if (m_aiView)
        m_aiView->setVisible(m_page == Page::ai);
    m_scroll->setVisible(!(m_page == Page::ai || (m_page == Page::day && !isPreview())));

    if (animate) {
        if (m_page == Page::chat)
            Motion::crossFadeIn(m_chatContainer, kCrossFadeSeconds);
        else if (m_page == Page::day && m_liveDayView)
            Motion::crossFadeIn(m_liveDayView, kCrossFadeSeconds);
    }

    if (m_liveDay) {
        m_liveDay->setShowingChatOverview(m_page == Page::chat);
        if (m_selectedTab < 2)
            m_liveDay->setSelectedTab(m_selectedTab);
        if (m_liveDayView)
            m_liveDayView->setVisible(m_page == Page::day);
        updateHistoryActivity();
        if (m_page == Page::day)
            return;
    }
    if (m_page == Page::ai || m_page == Page::chat)
        return;

    // The settings page, or the day page in preview.
    const int origin = scrollOffset();
    const std::optional<SettingsSection> section =
        m_page == Page::settings ? std::optional<SettingsSection>(m_settings->section()) : std::nullopt;
    const bool rebuild = !previous || *previous != m_page || forceBodyRebuild || m_renderedBodyPage != m_page
                         || (m_page == Page::settings && m_renderedSettingsSection != section);
    if (rebuild)
        rebuildBody(m_page);
    if (resetScroll)
        scrollTo(0);
    else if (m_page == Page::settings)
        scrollTo(origin);
    if (rebuild && previous)
        Motion::crossFadeIn(m_document, kCrossFadeSeconds);
    m_renderedBodyPage = m_page;
    m_renderedSettingsSection = section;
}

void ZorvikViewController::rebuildBody(Page page)
{
    // A change made on the page itself (a picker set with the keys, a switch)
    // builds it again: the control that had the keyboard has it in the new
    // page too, so the next key goes on where the last one went.
    QString focused;
    if (QWidget* widget = QApplication::focusWidget(); widget && m_document->isAncestorOf(widget))
        focused = widget->objectName();
    while (m_body->count() > 0) {
        QLayoutItem* item = m_body->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    QWidget* content = nullptr;
    if (page == Page::settings)
        content = m_settings->makeView(this);
    else if (m_pages.makePreviewTimeline)
        content = m_pages.makePreviewTimeline(m_daysAgo).release();
    if (content) {
        if (page == Page::day)
            content->setMinimumHeight(std::max(preferredSize.height() - 82, 360));
        m_body->addWidget(content);
        content->show();
        if (!focused.isEmpty())
            if (auto* again = content->findChild<QWidget*>(focused); again && again->isVisibleTo(content))
                again->setFocus(Qt::OtherFocusReason);
    }
    m_body->addStretch(1);
    layOutBody();
}

void ZorvikViewController::layOutBody()
{
    // Lay the tree out now, so the scroll range is known before scrolling.
    m_body->activate();
    if (layout())
        layout()->activate();
    m_document->adjustSize();
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(m_scroll, &request);
}

void ZorvikViewController::scrollTo(int offset)
{
    layOutBody();
    m_scroll->verticalScrollBar()->setValue(offset);
}

int ZorvikViewController::scrollOffset() const
{
    return m_scroll->verticalScrollBar()->value();
}

void ZorvikViewController::changeTab(int segment)
{
    if (segment == 0) {
        if (m_chat)
            setChatDay(isPreview() ? selectedDate() : now());
        showPage(Page::chat, false);
        if (m_chat && !m_chat->isComposerFocused())
            m_chat->setComposerFocused(true);
    } else if (segment == 1) {
        m_selectedTab = 1;
        showPage(Page::day, isPreview());
    }
}

void ZorvikViewController::closeSettings()
{
    showPage(m_mainPage, false);
}

void ZorvikViewController::resetPlans()
{
    showPage(Page::chat, true);
}

Instant ZorvikViewController::selectedDate() const
{
    if (!isPreview() && m_liveDay)
        return m_liveDay->selectedDate();
    return m_calendar.startOfDay(now(), -m_daysAgo);
}

void ZorvikViewController::setChatDay(Instant instant)
{
    if (m_chat)
        m_chat->setDay(m_calendar.startOfDay(instant));
}

void ZorvikViewController::updateTodayButton()
{
    if (!m_todayButton)
        return;
    const Instant date = (m_page == Page::chat && m_chat) ? m_chat->day() : selectedDate();
    const bool isToday = m_calendar.isSameDay(date, now());
    const QString help = L10n::format("Back to today (viewing %@)",
                                      L10n::date(date, L10n::DateStyle::mediumStyle, L10n::DateStyle::none,
                                                 m_calendar.timeZoneID()));
    m_todayButton->setHelp(help);
    const bool visible = !isToday;
    if (visible != m_lastShowedToday || visible == m_todayButton->isHidden()) {
        m_lastShowedToday = visible;
        Motion::setVisibleWithFade(m_todayButton, visible, kFadeSeconds);
    }
}

void ZorvikViewController::returnToToday()
{
    setChatDay(now());
    if (m_liveDay) {
        m_liveDay->showToday();
        if (m_selectedTab == 1)
            m_selectedTab = 0;
    }
    m_daysAgo = 0;
    showPage(Page::chat, false);
}

void ZorvikViewController::updateHistoryActivity()
{
    if (!m_liveDay)
        return;
    const bool front = m_page == Page::day || (m_page == Page::chat && m_chat && m_chat->showsOverview());
    m_liveDay->setActive(windowIsVisible() && front);
}

void ZorvikViewController::applicationBecameActive()
{
    if (isPreview())
        return;
    m_activity.refreshPermissions();
    setChatDay(now());
    updateTodayButton();
    if (m_page == Page::settings)
        m_settings->refresh();
}

void ZorvikViewController::dayChanged()
{
    if (!isPreview()) {
        setChatDay(now());
        updateTodayButton();
    }
    scheduleDayChange();
}

void ZorvikViewController::scheduleDayChange()
{
    // A timer to the next local midnight stands in for the platform's
    // day-changed notice; it is armed again after every firing.
    const double seconds = std::clamp(m_calendar.startOfNextDay(now()) - now() + 1, 1.0, 86400.0 + 3600.0);
    m_dayChange.start(int(std::lround(seconds * 1000)));
}

void ZorvikViewController::prepareToOpen()
{
    m_preparesPresentation = true;
    if (m_liveDay) {
        m_liveDay->prepareToOpen();
        setChatDay(now());
        updateTodayButton();
    }
}

void ZorvikViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    m_diagnostics.record(DiagnosticOperation::panelOpen, DiagnosticOutcome::succeeded);
    updateHistoryActivity();
    playEntrance();
}

void ZorvikViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_settings->endShortcutRecording();
    m_diagnostics.record(DiagnosticOperation::panelClose, DiagnosticOutcome::succeeded);
    if (m_liveDay)
        m_liveDay->setActive(false);
}

void ZorvikViewController::playEntrance()
{
    if (!m_preparesPresentation || isPreview() || Motion::reduceMotion() || !Motion::allowsMotion()
        || m_hasPlayedEntrance || !windowIsVisible())
        return;
    m_hasPlayedEntrance = true;
    const auto fade = [](QWidget* view, int delay) {
        if (!view || view->isHidden())
            return;
        Motion::setAlpha(view, 0);
        QPointer<QWidget> weak(view);
        QTimer::singleShot(delay, view, [weak] {
            if (!weak)
                return;
            if (weak->window() && weak->window()->isVisible())
                Motion::crossFadeIn(weak, kEntranceSeconds);
            else
                Motion::setAlpha(weak, 1);
        });
    };
    fade(m_headerContainer, 0);
    fade(m_page == Page::chat && m_chat ? m_chat->view() : m_contentHost, kEntranceDelayMS);
}

void ZorvikViewController::showPreviewState(const QString& name)
{
    if (name == QLatin1String("ai-settings")) {
        openAI();
    } else if (name == QLatin1String("settings") || name == QLatin1String("capture-settings")) {
        showPage(Page::settings, true);
    } else if (name == QLatin1String("settings-end")) {
        showPage(Page::settings, true);
        layOutBody();
        QScrollBar* bar = m_scroll->verticalScrollBar();
        bar->setValue(std::max(0, bar->maximum()));
        // Wrapping texts settle their heights over the next layout passes: stay at
        // the end while the range grows, so the footer shows whole.
        auto* follow = new QObject(this);
        connect(bar, &QScrollBar::rangeChanged, follow, [bar](int, int maximum) { bar->setValue(maximum); });
        QTimer::singleShot(1000, follow, &QObject::deleteLater);
    } else if (name == QLatin1String("diagnostics")) {
        showPage(Page::settings, true);
        m_settings->showSection(SettingsSection::diagnostics);
    } else if (name == QLatin1String("timeline")) {
        m_selectedTab = 1;
        if (m_liveDay)
            m_liveDay->showState(name);
        showPage(Page::day, true);
    } else if (name == QLatin1String("yesterday")) {
        m_daysAgo = 1;
        fillPreviewOverview();
        if (m_liveDay)
            m_liveDay->showState(name);
        if (m_chat)
            m_chat->setDay(m_calendar.startOfDay(selectedDate()));
        showPage(Page::chat, false);
    } else {
        // "chat", "overview", "planned" and every other name.
        m_daysAgo = 0;
        fillPreviewOverview();
        showPage(Page::chat, false);
    }
}

bool ZorvikViewController::cancelShortcutRecording()
{
    return m_page == Page::settings && m_settings->endShortcutRecording();
}

bool ZorvikViewController::isRecordingShortcut() const
{
    return m_page == Page::settings && m_settings->isRecordingShortcut();
}

void ZorvikViewController::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.fillPath(path, Theme::Surface::background());
}

} // namespace zorvik
