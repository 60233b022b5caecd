#include "SettingsIconView.h"

#include "KitAccessibility.h"
#include "SharedViews.h"
#include "SymbolView.h"
#include "Theme.h"

#include <QGridLayout>
#include <QPainter>

namespace zorvik {

SettingsIconView::SettingsIconView(const QString& icon, const QColor& tint, QWidget* parent)
    : QWidget(parent), m_tint(tint)
{
    setFixedSize(side, side);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(symbol(icon, 14, tint), 0, 0, Qt::AlignCenter);
    KitAccessibility::hide(*this);
}

void SettingsIconView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withAlpha(m_tint, 0.10));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

} // namespace zorvik
