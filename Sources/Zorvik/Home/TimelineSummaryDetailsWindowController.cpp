#include "Home/TimelineSummaryDetailsWindowController.h"

#include "Recording/ActivityService.h"
#include "Appshots/CapturedContentWindowController.h"
#include "AI/AIService.h"
#include "Home/HomeWidgetText.h"
#include "Timeline/TimelineViewController.h"

#include "ElidedLabel.h"
#include "SharedViews.h"
#include "Theme.h"

#include "ActivityStore.h"
#include "CancellationError.h"
#include "CancellationToken.h"
#include "Dispatch.h"
#include "L10n.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

QString sourcesChangedMessage()
{
    return L10n::tr("This summary is no longer available because its source events changed.");
}

bool newer(const ActivityEvent& a, const ActivityEvent& b)
{
    if (a.occurredAt != b.occurredAt)
        return a.occurredAt > b.occurredAt;
    return a.id > b.id;
}

void appendBlock(QTextCursor& cursor, bool first, const QString& text, qreal size, QFont::Weight weight,
                 const QColor& color)
{
    QTextBlockFormat block;
    block.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
    block.setBottomMargin(12);
    QTextCharFormat character;
    character.setFont(Theme::font(size, weight));
    character.setForeground(color);
    if (first) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(character);
    } else {
        cursor.insertBlock(block, character);
    }
    cursor.insertText(text, character);
}

} // namespace

TimelineSummaryDetailsWindowController::TimelineSummaryDetailsWindowController(const TimelineSummary& summary,
                                                                               ActivityService& activity,
                                                                               bool showSkill, AIService* ai,
                                                                               QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_activity(activity)
    , m_timeline(new TimelineViewController(nullptr))
    , m_narrativeText(new QTextEdit)
    , m_sourceView(new QWidget)
    , m_mode(new QTabBar)
    , m_status(HomeWidgetText::wrapping({}, 12, QFont::Normal, Theme::secondary()))
    , m_retry(new QPushButton(L10n::tr("Retry")))
    , m_skillSuggestion(summary.skillSuggestion)
    , m_copySkill(new QPushButton(L10n::tr("Copy creation request")))
    , m_includeEvidence(new QCheckBox(L10n::tr("Include activity evidence")))
    , m_skillHelp(HomeWidgetText::wrapping(
          L10n::tr("Review and edit the material below, then copy it into your agent to create the Skill. Evidence "
                   "includes the recommendation, observed steps, and source times/apps; no raw captured content."),
          12, QFont::Normal, Theme::secondary()))
    , m_narrative(Narrative{summary.title, summary.body, summary.details})
{
    setObjectName(QStringLiteral("timeline-summary-details"));
    setWindowTitle(L10n::tr("Summary details"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    Theme::applyDarkAppearance(*this);
    resize(640, 640);
    setMinimumSize(420, 400);
    for (const QString& id : summary.sourceEventIDs)
        m_sourceEventIDs.insert(id);
    if (m_skillSuggestion) {
        for (const QString& id : m_skillSuggestion->sourceEventIDs)
            m_sourceEventIDs.insert(id);
    }

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 16, 16, 16);
    stack->setSpacing(10);
    stack->addWidget(label(L10n::tr("Summary details"), 14, QFont::DemiBold, Theme::text()));
    const QString period = L10n::date(summary.startedAt, L10n::DateStyle::mediumStyle, L10n::DateStyle::shortStyle)
        + QStringLiteral(" \u2013 ")
        + L10n::date(summary.endedAt, L10n::DateStyle::none, L10n::DateStyle::shortStyle);
    stack->addWidget(label(period, 12, QFont::Normal, Theme::secondary()));

    m_mode->setObjectName(QStringLiteral("timeline-summary-detail-tabs"));
    m_mode->setDrawBase(false);
    m_mode->setExpanding(false);
    m_mode->addTab(L10n::tr("Summary"));
    m_mode->addTab(L10n::tr("Source events"));
    if (m_skillSuggestion)
        m_mode->addTab(L10n::tr("Prepare Skill creation"));
    stack->addWidget(m_mode);

    m_copySkill->setObjectName(QStringLiteral("skill-copy-handoff"));
    m_copySkill->hide();
    stack->addWidget(m_copySkill, 0, Qt::AlignLeft);
    m_includeEvidence->setObjectName(QStringLiteral("skill-include-evidence"));
    m_includeEvidence->setChecked(true);
    m_includeEvidence->hide();
    stack->addWidget(m_includeEvidence);
    m_skillHelp->hide();
    stack->addWidget(m_skillHelp);

    auto* content = new QWidget;
    content->setMinimumHeight(250);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* contentLayout = new QGridLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    m_narrativeText->setObjectName(QStringLiteral("timeline-summary-narrative"));
    m_narrativeText->setAccessibleName(L10n::tr("Summary details"));
    m_narrativeText->setReadOnly(true);
    m_narrativeText->setAcceptRichText(false);
    m_narrativeText->setFrameShape(QFrame::NoFrame);
    m_narrativeText->viewport()->setAutoFillBackground(false);
    m_narrativeText->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; padding: 6px 12px; }"));
    contentLayout->addWidget(m_narrativeText, 0, 0);

    auto* sourceStack = new QVBoxLayout(m_sourceView);
    sourceStack->setContentsMargins(0, 0, 0, 0);
    sourceStack->setSpacing(10);
    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    m_status->setObjectName(QStringLiteral("timeline-summary-status"));
    statusRow->addWidget(m_status, 1);
    m_retry->setObjectName(QStringLiteral("timeline-summary-retry"));
    m_retry->hide();
    statusRow->addWidget(m_retry);
    sourceStack->addLayout(statusRow);
    m_timeline->setParent(m_sourceView);
    m_timeline->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_timeline->hide();
    sourceStack->addWidget(m_timeline, 1);
    m_sourceView->hide();
    contentLayout->addWidget(m_sourceView, 0, 0);
    stack->addWidget(content, 1);

    QPointer<ActivityService> service(&activity);
    m_timeline->onDelete = [service](const ActivityEvent& event) {
        if (service)
            service->deleteEvent(event);
    };
    m_timeline->onInspect = [this, service](const ActivityEvent& event) {
        if (!service)
            return;
        delete m_inspector.data();
        m_inspector = new CapturedContentWindowController(event, *service);
        m_inspector->show();
    };

    connect(m_mode, &QTabBar::currentChanged, this, [this] { applyTab(); });
    connect(m_retry, &QPushButton::clicked, this, &TimelineSummaryDetailsWindowController::reload);
    connect(m_copySkill, &QPushButton::clicked, this, &TimelineSummaryDetailsWindowController::copySkill);
    connect(m_includeEvidence, &QCheckBox::toggled, this, [this] {
        if (m_sourcesValidated)
            showNarrative();
    });
    connect(m_narrativeText, &QTextEdit::textChanged, this, &TimelineSummaryDetailsWindowController::textChanged);
    connect(&activity, &ActivityService::didDelete, this,
            [this](const std::optional<QString>& id) { invalidate(id); });
    if (ai)
        connect(ai, &AIService::didClearResults, this, &TimelineSummaryDetailsWindowController::aiResultsCleared);

    {
        const QSignalBlocker blocker(m_mode);
        m_mode->setCurrentIndex(showSkill && m_skillSuggestion ? skillTab : summaryTab);
    }
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    reload();
}

TimelineSummaryDetailsWindowController::~TimelineSummaryDetailsWindowController()
{
    cancelLoad();
    delete m_inspector.data();
}

QList<ActivityEvent> TimelineSummaryDetailsWindowController::newestFirst(QList<ActivityEvent> found, qsizetype limit)
{
    std::sort(found.begin(), found.end(), newer);
    if (found.size() > limit)
        found.resize(limit);
    return found;
}

QString TimelineSummaryDetailsWindowController::narrativeText() const { return m_narrativeText->toPlainText(); }

QString TimelineSummaryDetailsWindowController::statusText() const { return m_status->text(); }

void TimelineSummaryDetailsWindowController::selectTab(int tab)
{
    if (tab >= 0 && tab < m_mode->count())
        m_mode->setCurrentIndex(tab);
}

void TimelineSummaryDetailsWindowController::cancelLoad()
{
    ++m_generation;
    if (m_loading)
        m_loading->cancel();
    m_loading.reset();
}

void TimelineSummaryDetailsWindowController::applyTab()
{
    const int tab = m_mode->currentIndex();
    m_narrativeText->setVisible(tab != sourcesTab);
    m_sourceView->setVisible(tab == sourcesTab);
    if (m_sourcesValidated)
        showNarrative();
    updateSkillActions();
}

void TimelineSummaryDetailsWindowController::updateSkillActions()
{
    const bool active = m_sourcesValidated && m_skillSuggestion && m_mode->currentIndex() == skillTab;
    m_copySkill->setVisible(active);
    m_includeEvidence->setVisible(active);
    m_skillHelp->setVisible(active);
    m_narrativeText->setReadOnly(!active);
    m_narrativeText->setAccessibleName(active ? L10n::tr("Skill creation material") : L10n::tr("Summary details"));
}

void TimelineSummaryDetailsWindowController::reload()
{
    cancelLoad();
    m_sourcesValidated = false;
    updateSkillActions();
    applyTab();
    if (m_sourceEventIDs.isEmpty()) {
        clearNarrative(sourcesChangedMessage());
        showEvents({}, 0);
        return;
    }
    if (m_narrative)
        showNarrativeMessage(L10n::tr("Loading source events…"));
    const std::shared_ptr<ActivityStore> store = m_activity.store();
    if (!store) {
        showError();
        return;
    }
    m_status->setText(L10n::tr("Loading source events…"));
    HomeWidgetText::setColor(*m_status, Theme::secondary());
    m_retry->hide();

    const quint64 generation = m_generation;
    const QList<QString> ids(m_sourceEventIDs.begin(), m_sourceEventIDs.end());
    QSet<QString> skillIDs;
    if (m_skillSuggestion) {
        for (const QString& id : m_skillSuggestion->sourceEventIDs)
            skillIDs.insert(id);
    }
    m_loading = std::make_unique<CancellationToken>();
    const CancellationToken token = *m_loading;
    QPointer<TimelineSummaryDetailsWindowController> self(this);
    Dispatch::background([self, store, ids, skillIDs, token, generation] {
        std::optional<LoadResult> result;
        try {
            LoadResult loaded;
            loaded.revision = store->historyRevision();
            for (const QString& id : ids) {
                token.check();
                std::optional<ActivityEvent> event = store->event(id);
                if (!event)
                    continue;
                ++loaded.total;
                if (skillIDs.contains(id))
                    loaded.evidence.append(*event);
                // Kept sorted and trimmed as it grows: never more than 201 events held.
                auto position = std::upper_bound(loaded.events.begin(), loaded.events.end(), *event, newer);
                loaded.events.insert(position, *event);
                if (loaded.events.size() > shownEventLimit)
                    loaded.events.removeLast();
            }
            token.check();
            if (store->historyRevision() != loaded.revision)
                throw CancellationError();
            result = std::move(loaded);
        } catch (...) {
            // Any failure (a store error, a cancellation, a changed revision) ends up as "no result".
        }
        if (token.isCancelled())
            return;
        Dispatch::toOwner(self.data(), [self, generation, result] {
            if (self)
                self->finishLoad(generation, result);
        });
    });
}

void TimelineSummaryDetailsWindowController::finishLoad(quint64 generation, const std::optional<LoadResult>& result)
{
    if (generation != m_generation || !m_loading || m_loading->isCancelled())
        return;
    bool unchanged = false;
    if (result) {
        try {
            const std::shared_ptr<ActivityStore> store = m_activity.store();
            unchanged = store && store->historyRevision() == result->revision;
        } catch (...) {
            unchanged = false;
        }
    }
    m_loading.reset();
    if (!unchanged) {
        showError();
        return;
    }
    if (result->total == m_sourceEventIDs.size()) {
        m_skillEvidence = result->evidence;
        m_sourcesValidated = true;
        showNarrative();
        updateSkillActions();
    } else {
        clearNarrative(sourcesChangedMessage());
    }
    showEvents(result->events, result->total);
}

void TimelineSummaryDetailsWindowController::showEvents(const QList<ActivityEvent>& events, qsizetype total)
{
    m_events = events;
    m_sourceCount = total;
    m_timeline->updateEvents(events, {}, false);
    m_timeline->setVisible(!events.isEmpty());
    m_retry->hide();
    HomeWidgetText::setColor(*m_status, Theme::secondary());
    if (events.isEmpty())
        m_status->setText(L10n::tr("These source events are no longer available."));
    else if (total <= shownEventLimit)
        m_status->setText(L10n::plural("%lld source events", nullptr, total));
    else
        m_status->setText(L10n::format("Latest 200 of %lld source events", static_cast<qlonglong>(total)));
}

void TimelineSummaryDetailsWindowController::showError()
{
    const QString message = L10n::tr("History could not be loaded. Please try again.");
    m_status->setText(message);
    HomeWidgetText::setColor(*m_status, Theme::amber());
    m_retry->show();
    if (m_narrative)
        showNarrativeMessage(message);
    {
        const QSignalBlocker blocker(m_mode);
        m_mode->setCurrentIndex(sourcesTab);
    }
    applyTab();
}

void TimelineSummaryDetailsWindowController::showNarrative()
{
    if (!m_narrative)
        return;
    if (m_mode->currentIndex() == skillTab && m_skillSuggestion) {
        const bool include = m_includeEvidence->isChecked();
        const auto draft = m_skillDrafts.constFind(include);
        showNarrativeMessage(draft != m_skillDrafts.constEnd()
                                 ? *draft
                                 : m_skillSuggestion->creationHandoff(m_skillEvidence, include));
        return;
    }
    m_rendering = true;
    m_narrativeText->clear();
    QTextCursor cursor(m_narrativeText->document());
    bool first = true;
    auto add = [&](const QString& text, qreal size, QFont::Weight weight, const QColor& color) {
        if (text.isEmpty())
            return;
        appendBlock(cursor, first, text, size, weight, color);
        first = false;
    };
    add(m_narrative->title, 14, QFont::DemiBold, Theme::text());
    add(m_narrative->body, 12, QFont::Normal, Theme::secondary());
    const QString details = m_narrative->details.value_or(QString()).trimmed();
    if (!details.isEmpty()) {
        add(L10n::tr("Detailed activity"), 12, QFont::DemiBold, Theme::text());
        add(details, 12, QFont::Normal, Theme::secondary());
    }
    m_narrativeText->verticalScrollBar()->setValue(0);
    m_narrativeText->moveCursor(QTextCursor::Start);
    m_rendering = false;
}

void TimelineSummaryDetailsWindowController::showNarrativeMessage(const QString& text)
{
    m_rendering = true;
    // Replacing the text keeps the scroll position where it was.
    const int scrolled = m_narrativeText->verticalScrollBar()->value();
    m_narrativeText->clear();
    if (!text.isEmpty()) {
        QTextCursor cursor(m_narrativeText->document());
        appendBlock(cursor, true, text, 12, QFont::Normal, Theme::secondary());
    }
    m_narrativeText->moveCursor(QTextCursor::Start);
    m_narrativeText->verticalScrollBar()->setValue(scrolled);
    m_rendering = false;
}

void TimelineSummaryDetailsWindowController::clearNarrative(const QString& message)
{
    m_skillDrafts.clear();
    m_skillEvidence.clear();
    m_narrative.reset();
    m_skillSuggestion.reset();
    m_sourcesValidated = false;
    updateSkillActions();
    showNarrativeMessage(message);
}

void TimelineSummaryDetailsWindowController::aiResultsCleared()
{
    clearNarrative(L10n::tr("AI summaries have been cleared. Your source events are still available."));
}

void TimelineSummaryDetailsWindowController::invalidate(const std::optional<QString>& deletedID)
{
    if (deletedID && !m_sourceEventIDs.contains(*deletedID))
        return;
    cancelLoad();
    clearNarrative(sourcesChangedMessage());
    if (!deletedID) {
        m_sourceEventIDs.clear();
        showEvents({}, 0);
        return;
    }
    m_sourceEventIDs.remove(*deletedID);
    QList<ActivityEvent> remaining = m_events;
    remaining.removeIf([&](const ActivityEvent& event) { return event.id == *deletedID; });
    showEvents(remaining, std::max<qsizetype>(0, m_sourceCount - 1));
    if (!m_sourceEventIDs.isEmpty())
        reload();
}

void TimelineSummaryDetailsWindowController::textChanged()
{
    if (m_rendering || !m_sourcesValidated || m_mode->currentIndex() != skillTab)
        return;
    m_skillDrafts.insert(m_includeEvidence->isChecked(), m_narrativeText->toPlainText());
}

void TimelineSummaryDetailsWindowController::copySkill()
{
    if (!m_sourcesValidated || !m_skillSuggestion || m_mode->currentIndex() != skillTab)
        return;
    QApplication::clipboard()->setText(m_narrativeText->toPlainText());
}

void TimelineSummaryDetailsWindowController::setIncludeEvidence(bool on) { m_includeEvidence->setChecked(on); }

void TimelineSummaryDetailsWindowController::closeEvent(QCloseEvent* event)
{
    cancelLoad();
    QWidget::closeEvent(event);
}

} // namespace zorvik
