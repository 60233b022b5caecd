#include "MenuBarFallbackPanel.h"

#include "Platform/DesktopCompositing.h"
#include "WindowEdge.h"

#include "AppEnvironment.h"

#include <QGridLayout>

namespace zorvik {

MenuBarFallbackPanel::MenuBarFallbackPanel(QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_content(content)
{
    setObjectName(QStringLiteral("menu-bar-panel"));
    setWindowTitle(AppEnvironment::current().displayName());
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(content, 0, 0);
    // Round corners with the panel's hairline edge: antialiased where a
    // compositor blends, a clean shape without one. The content paints the surface.
    WindowEdge::install(*this, cornerRadius, DesktopCompositing::isActive());
}

void MenuBarFallbackPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT shown();
}

void MenuBarFallbackPanel::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    Q_EMIT hidden();
}

} // namespace zorvik
