#include "CompactChatView.h"

#include "ChatComposer.h"
#include "ChatMessageRow.h"
#include "ChatNotice.h"
#include "ChatOverviewCards.h"
#include "ChatOverviewState.h"
#include "ChatResponseStatus.h"
#include "ChatTranscript.h"
#include "CompactChatSession.h"
#include "FlowLayout.h"
#include "Home/HomeWidgetStore.h"
#include "Home/HomeWidgetText.h"
#include "KitAccessibility.h"
#include "L10n.h"
#include "Recaps/MorningNoteService.h"
#include "Recaps/TodoSuggestionsSource.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace zorvik {

namespace {

/// Holds the overview cards at their natural height, or at a forced one while
/// they collapse (clipping what does not fit).
class CardsFrame final : public QWidget {
public:
    explicit CardsFrame(QWidget* parent)
        : QWidget(parent)
        , m_inner(new QWidget(this))
    {
        setObjectName(QStringLiteral("chat-widgets"));
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_layout = new QVBoxLayout(m_inner);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(8);
        m_inner->installEventFilter(this);
    }

    QWidget* inner() const { return m_inner; }
    QVBoxLayout* innerLayout() const { return m_layout; }

    int naturalHeight(int width) const
    {
        return m_inner->hasHeightForWidth() ? m_inner->heightForWidth(width) : m_inner->sizeHint().height();
    }
    void setForcedHeight(std::optional<int> height)
    {
        if (height == m_forced)
            return;
        m_forced = height;
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const int natural = naturalHeight(width);
        return m_forced ? std::min(*m_forced, natural) : natural;
    }
    QSize sizeHint() const override
    {
        const int width = this->width() > 0 ? this->width() : 360;
        return QSize(width, heightForWidth(width));
    }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    std::function<void(int)> onNaturalHeight;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        const int natural = naturalHeight(width());
        m_inner->setGeometry(0, 0, width(), natural);
        if (onNaturalHeight)
            onNaturalHeight(natural);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_inner && event->type() == QEvent::LayoutRequest) {
            updateGeometry();
            m_inner->setGeometry(0, 0, width(), naturalHeight(width()));
            if (onNaturalHeight && width() > 0)
                onNaturalHeight(naturalHeight(width()));
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    QWidget* m_inner;
    QVBoxLayout* m_layout;
    std::optional<int> m_forced;
};

/// A starter question: the text on a capsule, clickable as a whole.
class StarterChip final : public QAbstractButton {
public:
    StarterChip(const QString& question, QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("chat-starter"));
        setText(question);
        setAccessibleName(question);
        setFont(Theme::font(12));
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return QSize(metrics.horizontalAdvance(text()) + 16, metrics.height() + 8);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        const QRectF frame = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        const qreal radius = frame.height() / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(isDown() ? Theme::Surface::pressed() : Theme::Surface::hover());
        painter.drawRoundedRect(frame, radius, radius);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(hasFocus() ? Theme::Border::keyboardFocus() : Theme::Border::standard(), hasFocus() ? 1.5 : 0.5));
        painter.drawRoundedRect(frame, radius, radius);
        painter.setPen(Theme::text());
        painter.setFont(font());
        painter.drawText(rect().adjusted(8, 4, -8, -4), Qt::AlignCenter, text());
    }
};

/// The round button that scrolls back to the latest message.
class JumpButton final : public QAbstractButton {
public:
    explicit JumpButton(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("chat-jump-to-latest"));
        const QString title = L10n::tr("Latest message");
        setToolTip(title);
        setAccessibleName(title);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override { return QSize(11 + 16, 11 + 16); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setOpacity(isEnabled() ? 1.0 : 0.45);
        const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // A stand-in for the system's regular material: a translucent raised disc.
        painter.setPen(QPen(hasFocus() ? Theme::Border::keyboardFocus() : Theme::Border::standard(), hasFocus() ? 1.5 : 0.5));
        painter.setBrush(isDown() ? QColor(72, 72, 76, 240) : QColor(52, 52, 56, 235));
        painter.drawEllipse(circle);
        SymbolIcons::paint(painter, QRectF(8, 8, 11, 11), QStringLiteral("arrow.down"), Theme::text());
    }
};

QPushButton* makeSetUpButton(QWidget* parent, const std::function<void()>& onSettings)
{
    auto* button = new QPushButton(L10n::tr("Set up AI"), parent);
    button->setObjectName(QStringLiteral("chat-set-up-ai"));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Theme::font(12, QFont::Medium));
    button->setStyleSheet(Theme::textStyle(QStringLiteral("QPushButton"), Theme::amber(),
                                           QStringLiteral("border: none; padding: 0; text-align: left;"))
                          + QStringLiteral("QPushButton:focus { text-decoration: underline; }"));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QObject::connect(button, &QPushButton::clicked, button, [onSettings] {
        if (onSettings)
            onSettings();
    });
    return button;
}

} // namespace

QStringList CompactChatView::starterQuestions()
{
    return { L10n::tr("What did I work on today?"), L10n::tr("Where did the time go?"),
             L10n::tr("What did I leave unfinished?") };
}

CompactChatView::CompactChatView(CompactChatSession& session, ChatOverviewState& overview, HomeWidgetStore* widgets,
                                 TodoSuggestionsSource* suggestions, MorningNoteService* morningNote, bool isPreview,
                                 Actions actions, Dependencies dependencies, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_overview(&overview)
    , m_widgets(widgets)
    , m_suggestions(suggestions)
    , m_morningNote(morningNote)
    , m_isPreview(isPreview)
    , m_actions(std::move(actions))
    , m_clock(dependencies.clock ? dependencies.clock : Clock::system())
    , m_scheduler(dependencies.scheduler ? dependencies.scheduler : Scheduler::timer())
    , m_controller(std::make_unique<ChatTranscriptController>())
{
    setObjectName(QStringLiteral("chat-page"));
    setAccessibleName(L10n::tr("Chat"));
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    if (m_widgets)
        m_widgets->setParent(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    m_transcriptHost = new QWidget(this);
    auto* host = new QVBoxLayout(m_transcriptHost);
    host->setContentsMargins(0, 0, 0, 0);
    m_scroll = new ChatTranscriptScrollView(*m_controller, m_transcriptHost);
    m_scroll->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: rgba(255,255,255,60); border-radius: 3px;"
                       " min-height: 24px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: none; }"));
    host->addWidget(m_scroll);
    m_transcriptHost->installEventFilter(this);
    page->addWidget(m_transcriptHost, 1);

    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("chat-content"));
    m_rowsLayout = new QVBoxLayout(m_content);
    // The content's 4 px sides and 8 px bottom, plus the rows' own 2 px.
    m_rowsLayout->setContentsMargins(6, 0, 6, 10);
    m_rowsLayout->setSpacing(8);
    m_head = new QWidget(m_content);
    m_head->setObjectName(QStringLiteral("chat-head"));
    m_headLayout = new QVBoxLayout(m_head);
    m_headLayout->setContentsMargins(0, 0, 0, 0);
    m_headLayout->setSpacing(0);
    m_rowsLayout->addWidget(m_head);
    m_bottom = new QWidget(m_content);
    m_bottom->setObjectName(QStringLiteral("chat-bottom"));
    m_bottom->setFixedHeight(1);
    KitAccessibility::hide(*m_bottom);
    m_rowsLayout->addWidget(m_bottom);
    m_scroll->install(m_content);

    m_jump = new JumpButton(m_transcriptHost);
    m_jump->hide();
    connect(m_jump, &QAbstractButton::clicked, this, [this] { m_controller->beginFollowing(false); });
    connect(m_controller.get(), &ChatTranscriptController::followsLatestChanged, this,
            &CompactChatView::updateJumpButton);

    m_composerFrame = new QWidget(this);
    auto* composerLayout = new QVBoxLayout(m_composerFrame);
    composerLayout->setContentsMargins(0, 8, 0, 0);
    m_composer = new ChatComposer(m_composerFrame);
    composerLayout->addWidget(m_composer);
    page->addWidget(m_composerFrame);
    Motion::setAlpha(m_composerFrame, 0);
    m_composer->onTextChange = [this](const QString& text) { m_session.setDraft(text); };
    m_composer->onFocusChange = [this](bool focused) { m_session.setComposerFocused(focused); };
    m_composer->onSubmit = [this] { withTransition(pageCurveSeconds, [this] { ask(m_session.draft()); }); };
    m_composer->onStop = [this] { m_session.cancel(); };
    m_composer->onToggleWidgets = [this] {
        withTransition(pageCurveSeconds, [this] { m_session.setOverviewRequested(!m_session.showsOverview()); });
    };

    m_collapse.setEasingCurve(Motion::easeInOut());
    connect(&m_collapse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        if (!m_isCollapsingCards || !m_cardCollapseHeight)
            return;
        m_cardCollapseHeight = value.toInt();
        if (auto* frame = static_cast<CardsFrame*>(m_cardsFrame))
            frame->setForcedHeight(m_cardCollapseHeight);
    });

    connect(&session, &CompactChatSession::changed, this, &CompactChatView::sessionChanged);
    connect(&overview, &ChatOverviewState::changed, this, &CompactChatView::contentSizeDidChange);
    if (m_widgets)
        connect(m_widgets, &HomeWidgetStore::widgetsChanged, this, [this] {
            if (m_cards)
                m_cards->reload();
            render();
        });
    m_observed = observe();
    render();
    if (m_session.showsOverview())
        m_controller->showOverview(false);
}

CompactChatView::~CompactChatView()
{
    m_collapse.stop();
    disconnect(&m_session, nullptr, this, nullptr);
    // The scroll view reaches the controller (a member) while it goes: children go first.
    delete m_composerFrame;
    delete m_transcriptHost;
}

bool CompactChatView::reduceMotion() const { return !Motion::allowsMotion(); }

CompactChatView::Observed CompactChatView::observe() const
{
    Observed observed;
    observed.showsOverview = m_session.showsOverview();
    const QList<CompactChatMessage>& messages = m_session.messages();
    observed.messageCount = messages.size();
    if (!messages.isEmpty()) {
        observed.lastRole = messages.last().role;
        observed.lastID = messages.last().id;
    }
    observed.isRunning = m_session.isRunning();
    return observed;
}

void CompactChatView::sessionChanged()
{
    const Observed before = m_observed;
    const Observed now = observe();
    m_observed = now;
    // Decided on the state as it arrived: drawing the rows may end a reveal at once.
    const bool endedCleanly = before.isRunning && !now.isRunning && !m_session.errorMessage()
        && !m_session.replyPresentation();

    // The cards' own state first, so that the rows are built from it.
    if (now.showsOverview && !before.showsOverview)
        resetCollapse();
    else if (!now.showsOverview && before.showsOverview)
        collapseCards();
    render();

    const bool animated = !reduceMotion();
    if (now.showsOverview != before.showsOverview) {
        if (now.showsOverview)
            m_controller->showOverview(animated);
        else
            m_controller->beginFollowing(false);
    }
    if (now.messageCount != before.messageCount) {
        // A question just sent always goes to the end; an answer only while following.
        if (now.lastRole == CompactChatMessage::Role::user)
            m_controller->beginFollowing(animated);
        else
            m_controller->followLatestIfNeeded(animated);
    }
    if (now.lastID != before.lastID)
        m_controller->followLatestIfNeeded(false);
    if (now.isRunning != before.isRunning) {
        m_controller->followLatestIfNeeded(false);
        if (endedCleanly)
            m_session.focusComposer();
    }
    updateJumpButton();
}

void CompactChatView::render()
{
    if (m_isRendering) {
        // A change made while drawing (a reveal that ends at once) is drawn right after.
        m_renderAgain = true;
        return;
    }
    m_isRendering = true;
    do {
        m_renderAgain = false;
        renderHead();
        renderRows();
        renderProgress();
        renderError();
        renderComposer();
        updateJumpButton();
    } while (m_renderAgain);
    m_isRendering = false;
    // Rows shown just now were laid out at once in the content's old height,
    // squeezing the others: the content takes its new height before any of
    // it is drawn.
    if (m_controller->scrollView())
        m_controller->scrollView()->measureContent();
    contentSizeDidChange();
}

bool CompactChatView::showsSetUpButton() const
{
    if (!m_session.needsConfiguration())
        return false;
    if (!m_widgets)
        return true;
    const QList<HomeWidgetConfiguration> visible = m_widgets->visibleWidgets();
    return std::none_of(visible.begin(), visible.end(), [](const HomeWidgetConfiguration& configuration) {
        return configuration.kind.value() == HomeWidgetKind::Case::morningNote;
    });
}

void CompactChatView::renderHead()
{
    const bool showsCards = m_session.showsOverview() || m_isCollapsingCards;
    const bool showsEmpty = !showsCards && m_session.messages().isEmpty();

    if (showsCards && !m_cardsFrame && m_overview) {
        auto* frame = new CardsFrame(m_head);
        m_cardsFrame = frame;
        ChatOverviewCards::HomeCards home;
        home.widgets = m_widgets;
        home.suggestions = m_suggestions;
        home.isPreview = m_isPreview;
        home.onSettings = m_actions.onSettings;
        home.onInspect = m_actions.onInspectMoment;
        home.onDelete = m_actions.onDeleteMoment;
        m_cards = new ChatOverviewCards(*m_overview, ChatOverviewCards::homeCards(home), frame->inner());
        m_cards->onRetry = m_actions.onRetryOverview;
        frame->innerLayout()->addWidget(m_cards);
        QPointer<CompactChatView> self(this);
        frame->onNaturalHeight = [self](int height) {
            // Only the height the cards have while shown, never one in a collapse.
            if (self && height > 0 && self->m_session.showsOverview() && !self->m_cardCollapseHeight)
                self->m_cardMeasuredHeight = height;
        };
        m_headLayout->addWidget(frame);
        // The cards fade in when the user brings the overview back.
        if (m_transition)
            Motion::crossFadeIn(frame, *m_transition, Motion::easeInOut());
        frame->show();
    } else if (!showsCards && m_cardsFrame) {
        delete m_cardsFrame;
        m_cardsFrame = nullptr;
        m_cards = nullptr;
        m_setUp = nullptr;
    }
    if (m_cardsFrame) {
        auto* frame = static_cast<CardsFrame*>(m_cardsFrame);
        frame->setForcedHeight(m_cardCollapseHeight);
        const bool wantsSetUp = showsSetUpButton();
        if (wantsSetUp && !m_setUp) {
            m_setUp = makeSetUpButton(frame->inner(), m_actions.onSettings);
            frame->innerLayout()->addWidget(m_setUp, 0, Qt::AlignLeft);
            if (frame->isVisible())
                Motion::crossFadeIn(m_setUp, fadeSeconds(), Motion::easeInOut());
            m_setUp->show();
        } else if (!wantsSetUp && m_setUp) {
            Motion::fadeOutAndDelete(std::exchange(m_setUp, nullptr), fadeSeconds(), Motion::easeInOut());
        }
    }

    if (showsEmpty && !m_empty) {
        m_empty = new QWidget(m_head);
        m_empty->setObjectName(QStringLiteral("chat-empty"));
        auto* column = new QVBoxLayout(m_empty);
        column->setContentsMargins(0, 2, 0, 2);
        column->setSpacing(8);
        auto* mascot = new PaperSpiritView(!m_isPreview, m_empty);
        mascot->setFixedSize(76, 76);
        KitAccessibility::hide(*mascot);
        column->addWidget(mascot);
        column->addWidget(HomeWidgetText::wrapping(L10n::tr("Ask about your day"), 12, QFont::Medium, Theme::text()));
        m_emptySubtitle = HomeWidgetText::wrapping(QString(), 12, QFont::Normal, Theme::secondary());
        column->addWidget(m_emptySubtitle);
        m_emptyActions = nullptr;
        m_headLayout->addWidget(m_empty);
        if (!m_isPreview)
            Motion::crossFadeIn(m_empty, fadeSeconds(), Motion::easeInOut());
        m_empty->show();
    } else if (!showsEmpty && m_empty) {
        delete m_empty;
        m_empty = nullptr;
        m_emptySubtitle = nullptr;
        m_emptyActions = nullptr;
    }
    if (m_empty) {
        const bool needsSetUp = m_session.needsConfiguration();
        m_emptySubtitle->setText(needsSetUp ? L10n::tr("Connect a model to start chatting.")
                                            : L10n::tr("A quick question, with this day’s activity as context."));
        if (!m_emptyActions || m_emptyShowsSetUp != needsSetUp) {
            delete m_emptyActions;
            m_emptyShowsSetUp = needsSetUp;
            if (needsSetUp) {
                m_emptyActions = makeSetUpButton(m_empty, m_actions.onSettings);
            } else {
                m_emptyActions = new QWidget(m_empty);
                m_emptyActions->setObjectName(QStringLiteral("chat-starters"));
                auto* flow = new FlowLayout(6, m_emptyActions);
                flow->setContentsMargins(0, 4, 0, 0);
                for (const QString& question : starterQuestions()) {
                    auto* chip = new StarterChip(question, m_emptyActions);
                    connect(chip, &QAbstractButton::clicked, this, [this, question] {
                        withTransition(pageCurveSeconds, [this, question] { ask(question); });
                        m_controller->beginFollowing(false);
                    });
                    flow->addWidget(chip);
                }
            }
            static_cast<QVBoxLayout*>(m_empty->layout())->addWidget(m_emptyActions, 0,
                                                                    needsSetUp ? Qt::AlignLeft : Qt::Alignment());
            m_emptyActions->show();
        }
    }
    m_head->setVisible(m_cardsFrame || m_empty);
}

void CompactChatView::renderRows()
{
    const QList<CompactChatMessage>& messages = m_session.messages();
    QHash<QString, ChatMessageRow*> existing;
    for (ChatMessageRow* row : m_rows)
        existing.insert(row->message().id, row);
    QList<ChatMessageRow*> ordered;
    ordered.reserve(messages.size());
    const std::optional<ChatReplyPresentation>& reveal = m_session.replyPresentation();
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const CompactChatMessage& message = messages[i];
        const std::optional<ChatReplyPresentation> presentation
            = reveal && reveal->messageID == message.id ? reveal : std::nullopt;
        const int spacing = i == 0 ? 0 : 14;
        ChatMessageRow* row = existing.take(message.id);
        // The question sent a moment ago, now saved with its answer, keeps
        // the row it has been shown in: it does not vanish and fade in again.
        const QString pending = QString::fromLatin1(CompactChatSession::pendingMessageID);
        if (!row && message.role == CompactChatMessage::Role::user && existing.contains(pending)
            && existing.value(pending)->message().text == message.text)
            row = existing.take(pending);
        if (!row) {
            row = new ChatMessageRow(message, std::nullopt, spacing, m_clock, m_content);
            const QString id = message.id;
            row->onSource = [this](const QString& eventID) {
                if (m_actions.onSource)
                    m_actions.onSource(eventID);
            };
            row->onRevealComplete = [this, id] { m_session.finishReplyPresentation(id); };
            row->onRevealProgress = [this] {
                m_controller->followLatestIfNeeded(false);
                contentSizeDidChange();
            };
            // A question rises from the bottom as it fades in; an answer only fades.
            if (message.role == CompactChatMessage::Role::user)
                Motion::slideInFromBottom(row, fadeSeconds(), Motion::easeInOut());
            else
                Motion::crossFadeIn(row, fadeSeconds(), Motion::easeInOut());
        }
        row->update(message, presentation, spacing);
        ordered.append(row);
    }
    for (ChatMessageRow* gone : std::as_const(existing))
        delete gone;
    m_rows = ordered;
    // Head first, then the rows in order; the progress row, the notice and the anchor follow.
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        ChatMessageRow* row = m_rows[i];
        if (m_rowsLayout->indexOf(row) != i + 1) {
            m_rowsLayout->removeWidget(row);
            m_rowsLayout->insertWidget(int(i + 1), row);
        }
        row->show();
    }
}

void CompactChatView::renderProgress()
{
    const bool shows = m_session.showsProgress();
    if (shows && !m_progressFrame) {
        m_progressFrame = new QWidget(m_content);
        m_progressFrame->setObjectName(QStringLiteral("chat-thinking-row"));
        m_progressFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* layout = new QVBoxLayout(m_progressFrame);
        layout->setContentsMargins(0, 12, 0, 0);
        m_progress = new ChatResponseStatus(m_session.status(), m_session.pendingStartedAt(), m_clock, m_progressFrame);
        layout->addWidget(m_progress, 0, Qt::AlignLeft);
        m_rowsLayout->insertWidget(m_rowsLayout->indexOf(m_bottom), m_progressFrame);
        Motion::crossFadeIn(m_progressFrame, fadeSeconds(), Motion::easeInOut());
        m_progressFrame->show();
    } else if (!shows && m_progressFrame) {
        delete m_progressFrame;
        m_progressFrame = nullptr;
        m_progress = nullptr;
    }
    if (m_progress)
        m_progress->update(m_session.status(), m_session.pendingStartedAt());
}

void CompactChatView::renderError()
{
    const std::optional<QString>& message = m_session.errorMessage();
    if (!message) {
        delete m_error;
        m_error = nullptr;
        return;
    }
    std::optional<ChatNotice::Action> retry;
    if (m_session.canRetry())
        retry = ChatNotice::Action { L10n::tr("Retry"), [this] {
                                        withTransition(noticeActionSeconds, [this] { m_session.retry(); });
                                    } };
    if (!m_error) {
        m_error = new ChatNotice(QStringLiteral("exclamationmark.circle"), *message, Theme::amber(), retry, m_content);
        m_error->setObjectName(QStringLiteral("chat-error"));
        // Before the bottom anchor, after the progress row.
        m_rowsLayout->insertWidget(m_rowsLayout->indexOf(m_bottom), m_error);
        if (m_transition)
            Motion::crossFadeIn(m_error, *m_transition, Motion::easeInOut());
        m_error->show();
    } else {
        m_error->update(QStringLiteral("exclamationmark.circle"), *message, Theme::amber(), retry);
    }
}

void CompactChatView::renderComposer()
{
    ChatComposer::State state;
    state.text = m_session.draft();
    state.isFocused = m_session.isComposerFocused();
    state.isRunning = m_session.isRunning() || m_session.replyPresentation().has_value();
    state.isEnabled = true;
    state.showsWidgetToggle = !m_session.messages().isEmpty();
    state.showsOverview = m_session.showsOverview();
    state.focusRevision = m_session.composerFocusRevision();
    m_composer->update(state);
}

QWidget* CompactChatView::cards() const { return m_cardsFrame; }
QWidget* CompactChatView::setUpButton() const { return m_setUp; }
QWidget* CompactChatView::emptyState() const { return m_empty; }
QAbstractButton* CompactChatView::jumpButton() const { return m_jump; }

QList<QAbstractButton*> CompactChatView::starterButtons() const
{
    if (!m_emptyActions)
        return {};
    return m_emptyActions->findChildren<QAbstractButton*>(QStringLiteral("chat-starter"));
}

ChatMessageRow* CompactChatView::row(const QString& messageID) const
{
    for (ChatMessageRow* row : m_rows)
        if (row->message().id == messageID)
            return row;
    return nullptr;
}

QList<ChatMessageRow*> CompactChatView::rows() const { return m_rows; }

void CompactChatView::updateJumpButton()
{
    const bool shows = !m_session.showsOverview() && !m_controller->followsLatest();
    // Asked of the button itself: the page may be hidden behind another tab.
    if (shows == !m_jump->isHidden())
        return;
    placeJumpButton();
    m_jump->raise();
    Motion::setVisibleWithFade(m_jump, shows, 0.2);
}

void CompactChatView::placeJumpButton()
{
    const QSize size = m_jump->size();
    // 8 px from the corner, clear of the scroll bar.
    m_jump->move(m_transcriptHost->width() - size.width() - 8 - 6, m_transcriptHost->height() - size.height() - 8);
}

void CompactChatView::resetCollapse()
{
    m_collapse.stop();
    m_collapseEnd.cancel();
    m_cardCollapseHeight.reset();
    m_isCollapsingCards = false;
    if (m_cardsFrame)
        static_cast<CardsFrame*>(m_cardsFrame)->setForcedHeight(std::nullopt);
}

void CompactChatView::collapseCards()
{
    if (reduceMotion() || m_cardMeasuredHeight <= 0 || !m_cardsFrame) {
        resetCollapse();
        return;
    }
    m_isCollapsingCards = true;
    m_cardCollapseHeight = m_cardMeasuredHeight;
    m_collapse.stop();
    m_collapse.setDuration(int(collapseSeconds * 1000));
    m_collapse.setStartValue(m_cardMeasuredHeight);
    m_collapse.setEndValue(0);
    m_collapse.start();
    // Only this collapse's end may end it: an earlier one's is called off.
    m_collapseEnd.cancel();
    m_collapseEnd = CancellationToken();
    QPointer<CompactChatView> self(this);
    m_scheduler->schedule(collapseResetDelay, m_collapseEnd, [self] {
        // The overview may have come back meanwhile: then the cards stay.
        if (!self || self->m_session.showsOverview())
            return;
        self->resetCollapse();
        self->render();
    });
}

void CompactChatView::scheduleComposerArrival()
{
    if (m_composerArrived || m_arrivalScheduled)
        return;
    const auto arrive = [this] {
        if (m_composerArrived)
            return;
        m_composerArrived = true;
        if (reduceMotion())
            Motion::setAlpha(m_composerFrame, 1);
        else
            Motion::crossFadeIn(m_composerFrame, pageCurveSeconds);
    };
    if (reduceMotion() || m_isPreview) {
        arrive();
        return;
    }
    m_arrivalScheduled = true;
    QPointer<CompactChatView> self(this);
    m_scheduler->schedule(composerArrivalDelay, CancellationToken(), [self, arrive] {
        if (self)
            arrive();
    });
}

void CompactChatView::ask(const QString& question)
{
    m_session.ask(question);
}

void CompactChatView::withTransition(double seconds, const std::function<void()>& change)
{
    const std::optional<double> outer = m_transition;
    m_transition = seconds;
    change();
    m_transition = outer;
}

double CompactChatView::fadeSeconds() const { return m_transition.value_or(pageCurveSeconds); }

void CompactChatView::contentSizeDidChange()
{
    if (m_controller->scrollView())
        m_controller->scrollView()->scheduleContentMeasurement();
}

void CompactChatView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleComposerArrival();
    placeJumpButton();
}

void CompactChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeJumpButton();
}

void CompactChatView::paintEvent(QPaintEvent*) {}

bool CompactChatView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_transcriptHost && event->type() == QEvent::Resize)
        placeJumpButton();
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvik
