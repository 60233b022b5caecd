#include "SettingsSwitch.h"

#include "Theme.h"

#include <QPainter>

namespace zorvik {

SettingsSwitch::SettingsSwitch(bool on, bool enabled, std::function<void(bool)> handler, QWidget* parent)
    : QAbstractButton(parent), m_handler(std::move(handler))
{
    setCheckable(true);
    setChecked(on);
    setEnabled(enabled);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    // Acts on the change of its state, whatever changed it: a click, the
    // keyboard, or assistive technology's toggle action, which flips the
    // state without a click.
    connect(this, &QAbstractButton::toggled, this, [this] { invoke(); });
}

void SettingsSwitch::invoke()
{
    if (isEnabled() && m_handler)
        m_handler(isChecked());
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? Theme::mint() : Theme::Surface::input();
    if (!isEnabled())
        fill = Theme::withAlpha(fill, 0.45);
    painter.setPen(QPen(Theme::border(), 0.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? QColor(Qt::white) : Theme::withAlpha(Qt::white, 0.6));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus()) {
        painter.setPen(QPen(Theme::Border::keyboardFocus(), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track, radius, radius);
    }
}

} // namespace zorvik
