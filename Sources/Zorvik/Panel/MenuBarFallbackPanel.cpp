#include "MenuBarFallbackPanel.h"

#include "AppEnvironment.h"

#include <QBitmap>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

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
}

void MenuBarFallbackPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A shaped window, so the corners are round without a compositor too.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.end();
    setMask(mask);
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
