#include "SettingsNavigationRow.h"

#include "SettingsRow.h"
#include "SymbolView.h"
#include "SharedViews.h"
#include "Theme.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QPainter>

namespace zorvik {

namespace {

void passMouseThrough(QWidget* widget)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

} // namespace

SettingsNavigationRow::SettingsNavigationRow(const QString& title, const QString& icon, const QColor& tint,
                                             const std::optional<QString>& subtitle, bool enabled,
                                             std::function<void()> handler, const QString& chevron, QWidget* parent)
    : QAbstractButton(parent), m_handler(std::move(handler))
{
    setText(title);
    setAccessibleName(title);
    if (subtitle)
        setAccessibleDescription(*subtitle);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    m_row = new SettingsRow(title, icon, tint, subtitle, symbol(chevron, 10, Theme::muted()), Theme::secondary());
    m_row->accessory()->setObjectName(QStringLiteral("settings-chevron"));
    inset(m_row, this, 0);
    passMouseThrough(m_row);
    auto* effect = new QGraphicsOpacityEffect(m_row);
    m_row->setGraphicsEffect(effect);
    setEnabled(enabled);
    updateOpacity();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_handler)
            m_handler();
    });
}

qreal SettingsNavigationRow::rowOpacity() const
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_row->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

QSize SettingsNavigationRow::sizeHint() const
{
    return layout() ? layout()->sizeHint() : m_row->sizeHint();
}

QSize SettingsNavigationRow::minimumSizeHint() const
{
    return layout() ? layout()->minimumSize() : m_row->minimumSizeHint();
}

int SettingsNavigationRow::heightForWidth(int width) const
{
    return layout() ? layout()->heightForWidth(width) : m_row->heightForWidth(width);
}

void SettingsNavigationRow::paintEvent(QPaintEvent*)
{
    if (!isDown() && !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown())
        painter.fillRect(rect(), Theme::Surface::pressed());
    if (hasFocus()) {
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 1.5));
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void SettingsNavigationRow::changeEvent(QEvent* event)
{
    QAbstractButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateOpacity();
}

void SettingsNavigationRow::updateOpacity()
{
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(m_row->graphicsEffect()))
        effect->setOpacity(isEnabled() ? 1.0 : 0.45);
}

} // namespace zorvik
