#include "Onboarding/OnboardingPermissionCard.h"

#include "Onboarding/OnboardingDemoAnimation.h"

#include "AppEnvironment.h"
#include "Motion.h"
#include "KitAccessibility.h"
#include "L10n.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zorvik {

namespace {

constexpr qreal kPanelWidth = 320;
constexpr qreal kPanelHeight = 152;
constexpr qreal kStripGap = 18;

void ghostRow(QPainter& painter, const QRectF& row, qreal barWidth)
{
    painter.save();
    painter.setOpacity(0.55);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::skeleton());
    const qreal y = row.center().y();
    painter.drawRoundedRect(QRectF(row.left() + 8, y - 12, 24, 24), 6, 6);
    painter.drawRoundedRect(QRectF(row.left() + 42, y - 4, barWidth, 8), 3, 3);
    painter.drawRoundedRect(QRectF(row.right() - 8 - 30, y - 7, 30, 14), 7, 7);
    painter.restore();
}

} // namespace

OnboardingPermissionCard::OnboardingPermissionCard(Permission permission, const AppshotShortcut& shortcut,
                                                   QWidget* parent)
    : QWidget(parent), m_permission(permission), m_animation(new OnboardingDemoAnimation(this))
{
    if (permission == Permission::screenRecording)
        m_keycaps = shortcut.keycaps();
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture: assistive technology reads the page's title and body instead.
    KitAccessibility::hide(*this);
}

QStringList OnboardingPermissionCard::stripTexts() const
{
    if (m_permission == Permission::accessibility)
        return { L10n::tr("No keystrokes"), L10n::tr("No audio") };
    return m_keycaps;
}

void OnboardingPermissionCard::setGranted(bool granted, bool waiting)
{
    const bool changed = granted != m_granted;
    m_granted = granted;
    m_waiting = waiting && !granted;
    using P = OnboardingDemoAnimation::Property;
    if (changed && Motion::shouldAnimate(this)) {
        // The knob slides to its new side and the track changes colour in 0.25 s.
        const double now = m_animation->now();
        const qreal from = granted ? -knobTravel : knobTravel;
        const QColor off = QColor::fromRgbF(1, 1, 1, 0.16f);
        m_animation->offset(knob, { QPointF(from, 0), QPointF(0, 0) }, { 0, 0.25 }, now,
                            QEasingCurve(QEasingCurve::InOutQuad));
        m_animation->keyframes(track, P::color, { granted ? off : Theme::mint(), granted ? Theme::mint() : off },
                               { 0, 0.25 }, now, QEasingCurve(QEasingCurve::InOutQuad));
    } else if (changed) {
        m_animation->clear();
    }
    m_animation->setPulsing(ring, m_waiting);
    update();
}

QRectF OnboardingPermissionCard::switchRect() const
{
    const qreal totalHeight = kPanelHeight + kStripGap + 34;
    const qreal top = std::max<qreal>(0, (height() - totalHeight) / 2);
    const QRectF panel((width() - kPanelWidth) / 2, top, kPanelWidth, kPanelHeight);
    const QRectF inner = panel.adjusted(12, 12, -12, -12);
    const qreal rowHeight = 34;
    const QRectF appRow(inner.left(), inner.top() + 14 + 12 + rowHeight + 4, inner.width(), rowHeight);
    return QRectF(appRow.right() - 8 - 34, appRow.center().y() - 10, 34, 20);
}

QRectF OnboardingPermissionCard::pointerRect() const
{
    const QPointF centre = switchRect().center();
    return QRectF(centre.x() + 2, centre.y() - 2, 21, 29);
}

void OnboardingPermissionCard::playEntrance()
{
    if (m_granted || !Motion::allowsMotion())
        return;
    using P = OnboardingDemoAnimation::Property;
    OnboardingDemoAnimation& a = *m_animation;
    const double t0 = a.now() + 0.25;
    const QColor off = QColor::fromRgbF(1, 1, 1, 0.16f);
    a.offset(pointer, { { -150, -70 }, { -150, -70 }, { 0, 0 }, { 0, 0 } }, { 0, 0.05, 0.85, 2.2 }, t0);
    a.keyframes(pointer, P::opacity, { 0.0, 1.0, 1.0, 0.0 }, { 0, 0.2, 1.7, 2.2 }, t0);
    a.keyframes(pointer, P::scale, { 1.0, 1.0, 0.84, 1.0 }, { 0, 0.9, 0.98, 1.1 }, t0);
    a.offset(knob, { { 0, 0 }, { 0, 0 }, { knobTravel, 0 }, { knobTravel, 0 }, { 0, 0 } }, { 0, 0.98, 1.2, 1.9, 2.15 }, t0);
    a.keyframes(track, P::color, { off, off, Theme::mint(), Theme::mint(), off }, { 0, 0.98, 1.2, 1.9, 2.15 }, t0);
    a.keyframes(ring, P::opacity, { 0.0, 0.0, 1.0 }, { 0, 2.1, 2.4 }, t0);
}

void OnboardingPermissionCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Its texts are in the interface language: another language draws it again.
    m_still.paint(painter, *this, rect(), L10n::language().rawValue(), [this](QPainter& p) { paintStill(p); });
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF toggle = switchRect();
    // The ring while missing; its pulse only changes how opaque it is drawn.
    if (!m_granted) {
        painter.save();
        painter.setOpacity(m_animation->opacity(ring));
        m_ring.paint(painter, *this, toggle.adjusted(-6, -6, 6, 6).toAlignedRect(),
                     m_waiting ? QStringLiteral("waiting") : QString(),
                     [this, toggle](QPainter& p) { paintRing(p, toggle); });
        painter.restore();
    }
    // The switch, kept for the knob's place and the track's colour of the
    // moment: while it slides each frame draws it anew, at rest it is copied.
    const QPointF slide = m_animation->translation(knob);
    const QColor trackColour = m_animation->color(track, m_granted ? Theme::mint() : QColor::fromRgbF(1, 1, 1, 0.16f));
    m_switch.paint(painter, *this, toggle.adjusted(-2, -2, 2, 2).toAlignedRect(),
                   QStringLiteral("%1,%2,%3,%4").arg(m_granted).arg(slide.x()).arg(slide.y()).arg(trackColour.rgba64()),
                   [this, toggle](QPainter& p) { paintSwitch(p, toggle); });

    // The pointer, only while the entrance plays.
    if (const qreal alpha = m_animation->opacity(pointer, 0); alpha > 0) {
        const QRectF rest = pointerRect();
        painter.save();
        painter.setOpacity(alpha);
        painter.translate(m_animation->translation(pointer));
        const qreal k = m_animation->scale(pointer);
        painter.translate(rest.center());
        painter.scale(k, k);
        painter.translate(-rest.center());
        OnboardingDemoAnimation::paintPointer(painter, rest);
        painter.restore();
    }
}

void OnboardingPermissionCard::paintRing(QPainter& painter, const QRectF& toggle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Theme::withAlpha(Theme::amber(), m_waiting ? 1.0 : 0.8), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(toggle.adjusted(-4, -4, 4, 4), 14, 14);
}

void OnboardingPermissionCard::paintSwitch(QPainter& painter, const QRectF& toggle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_animation->color(track, m_granted ? Theme::mint() : QColor::fromRgbF(1, 1, 1, 0.16f)));
    painter.drawRoundedRect(toggle, 10, 10);
    // The knob, with its soft shadow.
    const QRectF knobRect = QRectF(m_granted ? toggle.right() - 18 : toggle.left() + 2, toggle.top() + 2, 16, 16)
                                .translated(m_animation->translation(knob));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.3f));
    painter.drawEllipse(knobRect.translated(0, 0.5).adjusted(-0.75, -0.75, 0.75, 0.75));
    painter.setBrush(Qt::white);
    painter.drawEllipse(knobRect);
}

void OnboardingPermissionCard::paintStill(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal totalHeight = kPanelHeight + kStripGap + 34;
    const qreal top = std::max<qreal>(0, (height() - totalHeight) / 2);
    const QRectF panel((width() - kPanelWidth) / 2, top, kPanelWidth, kPanelHeight);

    painter.setPen(QPen(Theme::Border::selected(), 0.5));
    painter.setBrush(QColor::fromRgbF(0.15f, 0.15f, 0.15f, 0.9f));
    painter.drawRoundedRect(panel, 13, 13);

    const QRectF inner = panel.adjusted(12, 12, -12, -12);
    // A Linux title bar: the list's name, and minimise, maximise and close at
    // its right in the window's own neutral tones.
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        painter.setBrush(QColor::fromRgbF(1, 1, 1, i == 2 ? 0.22f : 0.12f));
        painter.drawEllipse(QRectF(inner.right() - 8 - 14 * (2 - i), inner.top() + 3, 8, 8));
    }
    painter.setFont(Theme::font(11, QFont::DemiBold));
    painter.setPen(Theme::secondary());
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), 14), Qt::AlignCenter,
                     m_permission == Permission::accessibility ? L10n::tr("Accessibility")
                                                               : L10n::tr("Screen & System Audio Recording"));

    // The list: a ghost row, the app's row, another ghost row.
    const qreal listTop = inner.top() + 14 + 12;
    const qreal rowHeight = 34;
    ghostRow(painter, QRectF(inner.left(), listTop, inner.width(), rowHeight), 92);
    const QRectF appRow(inner.left(), listTop + rowHeight + 4, inner.width(), rowHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::hover());
    painter.drawRoundedRect(appRow, 8, 8);
    const QImage icon = PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(24, 24), Theme::text());
    painter.drawImage(QRectF(appRow.left() + 8, appRow.center().y() - 12, 24, 24), icon);
    painter.setFont(Theme::font(12, QFont::DemiBold));
    painter.setPen(Theme::text());
    painter.drawText(QRectF(appRow.left() + 42, appRow.top(), 160, appRow.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     AppEnvironment::current().displayName());
    ghostRow(painter, QRectF(inner.left(), appRow.bottom() + 4, inner.width(), rowHeight), 64);

    // The strip.
    const qreal stripTop = panel.bottom() + kStripGap;
    if (m_permission == Permission::accessibility) {
        const QFont font = Theme::font(12, QFont::Medium);
        const QFontMetricsF metrics(font);
        const std::pair<QString, QString> notes[] = { { QStringLiteral("keyboard"), L10n::tr("No keystrokes") },
                                                      { QStringLiteral("mic.slash"), L10n::tr("No audio") } };
        qreal total = 0;
        for (const auto& [symbol, text] : notes)
            total += 12 + 5 + metrics.horizontalAdvance(text);
        total += 18;
        qreal x = (width() - total) / 2;
        painter.setFont(font);
        for (const auto& [symbol, text] : notes) {
            SymbolIcons::paint(painter, QRectF(x, stripTop + 11, 12, 12), symbol, Theme::muted());
            x += 17;
            painter.setPen(Theme::muted());
            const qreal w = metrics.horizontalAdvance(text);
            painter.drawText(QRectF(x, stripTop, w + 2, 34), Qt::AlignVCenter | Qt::AlignLeft, text);
            x += w + 18;
        }
    } else {
        const QFont font = Theme::font(17, QFont::Medium);
        const QFontMetricsF metrics(font);
        QList<qreal> widths;
        qreal total = 0;
        for (const QString& cap : m_keycaps) {
            widths.append(std::max<qreal>(40, metrics.horizontalAdvance(cap) + 20));
            total += widths.last();
        }
        total += 8 * std::max<qsizetype>(0, m_keycaps.size() - 1);
        qreal x = (width() - total) / 2;
        painter.setFont(font);
        for (qsizetype i = 0; i < m_keycaps.size(); ++i) {
            const QRectF cap(x, stripTop, widths[i], 34);
            painter.setPen(QPen(Theme::Border::selected(), 0.5));
            painter.setBrush(QColor::fromRgbF(0.15f, 0.15f, 0.15f, 0.9f));
            painter.drawRoundedRect(cap, 7, 7);
            painter.setPen(Theme::text());
            painter.drawText(cap, Qt::AlignCenter, m_keycaps[i]);
            x += widths[i] + 8;
        }
    }
}

} // namespace zorvik
