#pragma once

#include "ActivityEvent.h"
#include "TimelineSummary.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QTabBar;
class QTextEdit;

namespace zorvik {

class ActivityService;
class AIService;
class CancellationToken;
class CapturedContentWindowController;
class TimelineViewController;

/// The window that shows one recap in detail: its narrative, the recorded
/// events it was written from and, when it carries a skill suggestion, the
/// editable hand-off text. Model-written text is shown only after every
/// source event was loaded (off the main thread) at an unchanged history
/// revision; deleting a source event or all history, or clearing the AI
/// results, withdraws the narrative and the skill material at once.
class TimelineSummaryDetailsWindowController : public QWidget {
    Q_OBJECT
public:
    enum Tab { summaryTab = 0, sourcesTab = 1, skillTab = 2 };

    /// `ai` (optional) withdraws the narrative when the saved AI results are cleared.
    TimelineSummaryDetailsWindowController(const TimelineSummary& summary, ActivityService& activity, bool showSkill,
                                           AIService* ai = nullptr, QWidget* parent = nullptr);
    ~TimelineSummaryDetailsWindowController() override;

    static constexpr int shownEventLimit = 200;

    /// Starts the load again (the action of Retry).
    void reload();
    void selectTab(int tab);
    void copySkill();
    void setIncludeEvidence(bool on);
    /// What the cleared-results notification does.
    void aiResultsCleared();

    bool sourcesValidated() const { return m_sourcesValidated; }
    bool isLoading() const { return m_loading != nullptr; }
    QString narrativeText() const;
    QString statusText() const;
    QTabBar* tabs() const { return m_mode; }
    QTextEdit* narrativeView() const { return m_narrativeText; }
    QPushButton* retryButton() const { return m_retry; }
    QPushButton* copyButton() const { return m_copySkill; }
    QCheckBox* includeEvidenceBox() const { return m_includeEvidence; }
    QLabel* skillHelp() const { return m_skillHelp; }
    TimelineViewController* timeline() const { return m_timeline; }
    const QList<ActivityEvent>& events() const { return m_events; }

    /// The events of `found` newest first (equal times: larger id first), at most `limit`.
    static QList<ActivityEvent> newestFirst(QList<ActivityEvent> found, qsizetype limit);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Narrative {
        QString title;
        QString body;
        std::optional<QString> details;
    };
    struct LoadResult {
        QList<ActivityEvent> events;
        QList<ActivityEvent> evidence;
        qsizetype total = 0;
        qint64 revision = 0;
    };

    void cancelLoad();
    void applyTab();
    void updateSkillActions();
    void showNarrative();
    void showNarrativeMessage(const QString& text);
    void clearNarrative(const QString& message);
    void showEvents(const QList<ActivityEvent>& events, qsizetype total);
    void showError();
    void invalidate(const std::optional<QString>& deletedID);
    void textChanged();
    void finishLoad(quint64 generation, const std::optional<LoadResult>& result);

    ActivityService& m_activity;
    TimelineViewController* m_timeline;
    QTextEdit* m_narrativeText;
    QWidget* m_sourceView;
    QTabBar* m_mode;
    QLabel* m_status;
    QPushButton* m_retry;
    std::optional<TimelineSkillSuggestion> m_skillSuggestion;
    bool m_sourcesValidated = false;
    QPushButton* m_copySkill;
    QCheckBox* m_includeEvidence;
    QLabel* m_skillHelp;
    QHash<bool, QString> m_skillDrafts;
    QSet<QString> m_sourceEventIDs;
    std::optional<Narrative> m_narrative;
    QList<ActivityEvent> m_events;
    QList<ActivityEvent> m_skillEvidence;
    qsizetype m_sourceCount = 0;
    std::unique_ptr<CancellationToken> m_loading;
    quint64 m_generation = 0;
    bool m_rendering = false;
    QPointer<CapturedContentWindowController> m_inspector;
};

} // namespace zorvik
