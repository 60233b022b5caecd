#include "AISettingsPage.h"

#include "AI/AIService.h"
#include "AIViewController.h"
#include "Recording/ActivityService.h"

namespace zorvik {

AISettingsPage::AISettingsPage(AIService& service)
    : m_service(service)
{
}

AISettingsPage::~AISettingsPage()
{
    delete m_view.data();
}

QWidget* AISettingsPage::view()
{
    if (!m_view) {
        m_view = new AIViewController(m_service);
        if (!m_backTitle.isEmpty())
            m_view->setBackTitle(m_backTitle);
        m_view->onBack = [this] {
            if (onBack)
                onBack();
        };
    }
    return m_view;
}

void AISettingsPage::setBackTitle(const QString& title)
{
    m_backTitle = title;
    if (m_view)
        m_view->setBackTitle(title);
}

void AISettingsPage::prepareToShow()
{
    view();
    m_view->showSettings();
}

void AISettingsPage::showSource(const QString& id)
{
    view();
    m_view->showSource(id);
}

} // namespace zorvik
