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
    // Laid out by hand: the button's size follows the row's.
    m_row->setParent(this);
    passMouseThrough(m_row);
    setEnabled(enabled);
    updateOpacity();
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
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
    return m_row->sizeHint().expandedTo(m_row->minimumSize());
}

QSize SettingsNavigationRow::minimumSizeHint() const
{
    return m_row->minimumSizeHint().expandedTo(m_row->minimumSize());
}

int SettingsNavigationRow::heightForWidth(int width) const
{
    const int height = m_row->hasHeightForWidth() ? m_row->heightForWidth(width) : -1;
    return std::max(height < 0 ? sizeHint().height() : height, m_row->minimumHeight());
}

void SettingsNavigationRow::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    m_row->setGeometry(rect());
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
    // An effect only while dimmed: an enabled row draws directly.
    if (isEnabled()) {
        m_row->setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = new QGraphicsOpacityEffect(m_row);
    effect->setOpacity(0.45);
    m_row->setGraphicsEffect(effect);
}

} // namespace zorvik
