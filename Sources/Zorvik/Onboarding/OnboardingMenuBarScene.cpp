#include "Onboarding/OnboardingMenuBarScene.h"

#include "Onboarding/OnboardingBackdropWindow.h"
#include "Onboarding/OnboardingDemoAnimation.h"
#include "Onboarding/OnboardingPanelReplica.h"

#include "KitAccessibility.h"
#include "L10n.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

OnboardingMenuBarScene::Geometry OnboardingMenuBarScene::geometry(QSizeF size, qreal statusLeft)
{
    const qreal W = size.width();
    const qreal H = size.height();
    Geometry g;
    g.face = QRectF(statusLeft - 14 - 18, 3.5, 18, 17);
    g.highlight = g.face.adjusted(-5, -1.5, 5, 1.5);
    const qreal pw = std::min<qreal>(W - 24, 272);
    const qreal x = std::min(W - 12 - pw, std::max(g.face.center().x() - 0.62 * pw, qreal(12)));
    g.panel = QRectF(x, 25, pw, H - 25 + 40);
    g.arrowX = g.face.center().x() - x;
    g.pointer = QRectF(g.face.center().x() - 4, g.face.center().y() - 3, 21, 29);
    return g;
}

OnboardingMenuBarScene::OnboardingMenuBarScene(QWidget* parent)
    : QWidget(parent), m_animation(new OnboardingDemoAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture: assistive technology reads the page's title and body instead.
    KitAccessibility::hide(*this);
}

qreal OnboardingMenuBarScene::statusLeft() const
{
    const QFontMetricsF metrics(Theme::font(11, QFont::Medium));
    return width() - 12 - metrics.horizontalAdvance(QStringLiteral("15:42")) - 12 - 12 - 12 - 11;
}

void OnboardingMenuBarScene::playEntrance()
{
    if (!Motion::allowsMotion())
        return;
    OnboardingDemoAnimation& a = *m_animation;
    using P = OnboardingDemoAnimation::Property;
    const double T = a.now() + 0.15;
    const QEasingCurve standard = OnboardingDemoAnimation::standardCurve();
    a.offset(pointer, { { -190, 150 }, { -190, 150 }, { -70, 40 }, { 0, 0 }, { 0, 0 } }, { 0, 0.05, 0.55, 0.95, 2.4 }, T);
    a.keyframes(pointer, P::opacity, { 0.0, 1.0, 1.0, 0.0 }, { 0, 0.2, 1.6, 2.1 }, T);
    a.keyframes(pointer, P::scale, { 1.0, 1.0, 0.82, 1.0 }, { 0, 0.95, 1.02, 1.14 }, T);
    a.keyframes(highlight, P::opacity, { 0.0, 0.0, 1.0 }, { 0, 1.0, 1.08 }, T);
    a.offset(panel, { { 0, 10 }, { 0, 10 }, { 0, 0 } }, { 0, 1.06, 1.5 }, T,
             OnboardingDemoAnimation::bezier(QPointF(0.2, 0.9), QPointF(0.3, 1)));
    a.keyframes(panel, P::opacity, { 0.0, 0.0, 1.0 }, { 0, 1.06, 1.3 }, T);
    for (int i = 0; i < 3; ++i) {
        const double d = 1.3 + 0.1 * i;
        a.keyframes(firstRow + i, P::opacity, { 0.0, 0.0, 1.0 }, { 0, d, d + 0.3 }, T);
        a.offset(firstRow + i, { { 0, 6 }, { 0, 6 }, { 0, 0 } }, { 0, d, d + 0.4 }, T, standard);
    }
}


void OnboardingMenuBarScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal W = width();
    const qreal H = height();
    QPainterPath desktop;
    desktop.addRoundedRect(bounds, 13, 13);
    painter.setClipPath(desktop);
    QLinearGradient gradient(QPointF(0, H), QPointF(W, 0));
    gradient.setColorAt(0, QColor::fromRgbF(0.24f, 0.3f, 0.4f));
    gradient.setColorAt(0.5, QColor::fromRgbF(0.13f, 0.14f, 0.19f));
    gradient.setColorAt(1, QColor::fromRgbF(0.32f, 0.24f, 0.17f));
    painter.fillRect(rect(), gradient);

    // The desktop's top panel: the workspaces at its left, the tray with the
    // app's face and the clock at its right.
    painter.fillRect(QRectF(0, 0, W, 24), QColor::fromRgbF(0, 0, 0, 0.28f));
    painter.setPen(Qt::NoPen);
    qreal x = 12;
    for (int i = 0; i < 3; ++i) {
        const qreal length = i == 0 ? 22 : 7;
        painter.setBrush(QColor::fromRgbF(1, 1, 1, i == 0 ? 0.75f : 0.35f));
        painter.drawRoundedRect(QRectF(x, 9, length, 6), 3, 3);
        x += length + 5;
    }
    painter.setPen(Theme::text());
    painter.setFont(Theme::font(11, QFont::Medium));
    const QString clock = QStringLiteral("15:42");
    const qreal clockWidth = QFontMetricsF(painter.font()).horizontalAdvance(clock);
    qreal right = W - 12 - clockWidth;
    painter.drawText(QRectF(right, 0, clockWidth + 2, 24), Qt::AlignVCenter | Qt::AlignLeft, clock);
    right -= 12 + 12;
    SymbolIcons::paint(painter, QRectF(right, 6, 12, 12), QStringLiteral("battery.75percent"), Theme::text());
    right -= 12 + 11;
    SymbolIcons::paint(painter, QRectF(right, 6.5, 11, 11), QStringLiteral("wifi"), Theme::text());
    const Geometry g = geometry(size(), right);
    const QRectF face = g.face;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.setOpacity(m_animation->opacity(highlight));
    painter.drawRoundedRect(g.highlight, 4, 4);
    painter.setOpacity(1);
    painter.drawImage(face, PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(36, 34), Theme::text()));

    // The front program's window, cut off by the desktop's edge.
    OnboardingBackdropWindow::paint(painter, QRectF(18, 40, 0.58 * W, H));

    // The panel under the icon, with the day's recaps.
    painter.save();
    painter.translate(g.panel.topLeft() + m_animation->translation(Part::panel));
    painter.setOpacity(m_animation->opacity(Part::panel));
    OnboardingPanelReplica replica;
    replica.arrowX = g.arrowX;
    const qreal panelOpacity = painter.opacity();
    replica.paint(painter, g.panel.size(), [this, panelOpacity](QPainter& rowPainter, int row) {
        rowPainter.translate(m_animation->translation(firstRow + row));
        rowPainter.setOpacity(panelOpacity * m_animation->opacity(firstRow + row));
    });
    painter.restore();

    // The pointer, only while the entrance plays.
    const qreal pointerOpacity = m_animation->opacity(pointer, 0);
    if (pointerOpacity > 0) {
        painter.save();
        painter.setOpacity(pointerOpacity);
        painter.translate(m_animation->translation(pointer));
        const QPointF centre = g.pointer.center();
        const qreal k = m_animation->scale(pointer);
        painter.translate(centre);
        painter.scale(k, k);
        painter.translate(-centre);
        OnboardingDemoAnimation::paintPointer(painter, g.pointer);
        painter.restore();
    }
}

} // namespace zorvik
