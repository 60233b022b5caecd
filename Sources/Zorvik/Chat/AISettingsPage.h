#pragma once

#include "Chat/AIPage.h"

#include <QPointer>

namespace zorvik {

class AIService;
class AIViewController;

/// The panel's AI page: the AI settings form and the source viewer over the
/// app's one AI service.
class AISettingsPage final : public AIPage {
public:
    explicit AISettingsPage(AIService& service);
    ~AISettingsPage() override;

    QWidget* view() override;
    void setBackTitle(const QString& title) override;
    void prepareToShow() override;
    void showSource(const QString& id) override;

private:
    AIService& m_service;
    QPointer<AIViewController> m_view;
    QString m_backTitle;
};

} // namespace zorvik
