#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zorvik {

class AIService;
class CardView;
class ContentActionButton;

/// The AI page of the panel: the model's base URL, model ID and API key, a
/// connection test, clearing the saved AI results, and a status card that
/// mirrors the AI service. Its second mode shows the recorded event behind a
/// chat citation, read-only. Every refresh rebuilds the page from the
/// service's state; only the three fields survive, with what was typed, the
/// focus and the selection.
class AIViewController final : public QWidget {
    Q_OBJECT
public:
    explicit AIViewController(AIService& service, QWidget* parent = nullptr);
    ~AIViewController() override;

    AIService& service() const { return m_service; }
    const QString& backTitle() const { return m_backTitle; }
    void setBackTitle(const QString& title);
    std::function<void()> onBack;

    /// The settings form, scrolled to the top, no confirmation open.
    void showSettings();
    /// Shows the recorded event `id`, scrolled to the top. An event that no
    /// longer exists leaves the page as it is, with an error notice.
    void showSource(const QString& id);
    /// Rebuilds the page; `resetScroll` returns to the top.
    void refresh(bool resetScroll);

    QLineEdit& baseURLField() { return m_baseURLField; }
    QLineEdit& modelField() { return m_modelField; }
    QLineEdit& apiKeyField() { return m_apiKeyField; }
    /// The status card, hidden while the service is idle with nothing to say.
    QWidget& statusCard() const;
    QScrollArea& scroll() const { return *m_scroll; }
    const std::optional<QString>& notice() const { return m_notice; }
    bool noticeIsError() const { return m_noticeIsError; }
    bool isConfirmingClear() const { return m_isConfirmingClear; }
    /// The event shown; nothing while the settings form is shown.
    const std::optional<QString>& selectedSourceID() const { return m_selectedSourceID; }

    // The page's actions, as its buttons run them.
    void saveSettings();
    void testConnection();
    void beginClearResults();
    void cancelClearResults();
    void confirmClearResults();
    void goBack();

private:
    void renderStatus();
    void renderSettings();
    void renderSource(const QString& id);
    void scheduleRefresh();
    QWidget* activeDraftEditor();
    QWidget* fieldGroup(const QString& title, QLineEdit& field);
    ContentActionButton* button(const QString& title, std::function<void(AIViewController&)> action);

    AIService& m_service;
    QString m_backTitle;
    QLineEdit m_baseURLField;
    QLineEdit m_modelField;
    QLineEdit m_apiKeyField;
    ContentActionButton* m_backButton = nullptr;
    QWidget* m_statusBody = nullptr;
    CardView* m_statusCard = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_bodyLayout = nullptr;
    std::optional<QString> m_notice;
    bool m_noticeIsError = false;
    std::optional<QString> m_selectedSourceID;
    bool m_isConfirmingClear = false;
    bool m_refreshScheduled = false;
};

} // namespace zorvik
