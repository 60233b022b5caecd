#include "Onboarding/OnboardingMenuBarScene.h"

#include "L10n.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace zorvik {

OnboardingMenuBarScene::OnboardingMenuBarScene(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QStringList OnboardingMenuBarScene::recapTitles()
{
    return { L10n::tr("Read it with fresh eyes"), L10n::tr("Built the first Zorvik panel"),
             L10n::tr("Explored the look and feel") };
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

    // The top bar: the front program's menu, then the tray with the app's face.
    painter.fillRect(QRectF(0, 0, W, 24), QColor::fromRgbF(0, 0, 0, 0.28f));
    painter.setPen(Theme::text());
    qreal x = 12;
    painter.setFont(Theme::font(11, QFont::Bold));
    painter.drawText(QRectF(x, 0, 80, 24), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Builder"));
    x += QFontMetricsF(painter.font()).horizontalAdvance(QStringLiteral("Builder")) + 12;
    painter.setFont(Theme::font(11, QFont::Medium));
    for (const QString& item : { L10n::tr("File"), L10n::tr("Edit"), L10n::tr("View") }) {
        painter.drawText(QRectF(x, 0, 80, 24), Qt::AlignVCenter | Qt::AlignLeft, item);
        x += QFontMetricsF(painter.font()).horizontalAdvance(item) + 12;
    }
    const QString clock = QStringLiteral("15:42");
    const qreal clockWidth = QFontMetricsF(painter.font()).horizontalAdvance(clock);
    qreal right = W - 12 - clockWidth;
    painter.drawText(QRectF(right, 0, clockWidth + 2, 24), Qt::AlignVCenter | Qt::AlignLeft, clock);
    right -= 12 + 12;
    SymbolIcons::paint(painter, QRectF(right, 6, 12, 12), QStringLiteral("battery.75percent"), Theme::text());
    right -= 12 + 11;
    SymbolIcons::paint(painter, QRectF(right, 6.5, 11, 11), QStringLiteral("wifi"), Theme::text());
    const QRectF face(right - 14 - 18, 3.5, 18, 17);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.2f));
    painter.drawRoundedRect(face.adjusted(-5, -1.5, 5, 1.5), 4, 4);
    painter.drawImage(face, PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(36, 34), Theme::text()));

    // The front program's window, cut off by the desktop's edge.
    const QRectF window(18, 40, 0.58 * W, H);
    painter.setPen(QPen(Theme::Border::standard(), 0.5));
    painter.setBrush(QColor::fromRgbF(0.11f, 0.11f, 0.12f, 0.92f));
    painter.drawRoundedRect(window, 9, 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::skeleton());
    for (int i = 0; i < 6; ++i)
        painter.drawRoundedRect(QRectF(window.left() + 14, window.top() + 30 + i * 18, (i % 3 == 2 ? 0.4 : 0.7) * window.width(), 7), 3, 3);

    // The panel under the icon, with three recaps.
    const qreal pw = std::min<qreal>(W - 24, 272);
    const qreal px = std::min(W - 12 - pw, std::max(face.center().x() - 0.62 * pw, qreal(12)));
    const QRectF panel(px, 30, pw, H - 25 + 40);
    painter.setPen(QPen(Theme::Border::selected(), 0.5));
    painter.setBrush(Theme::Surface::background());
    painter.drawRoundedRect(panel, 12, 12);
    const QStringList titles = recapTitles();
    const QStringList times = { QStringLiteral("15:00"), QStringLiteral("10:30"), QStringLiteral("09:30") };
    qreal y = panel.top() + 14;
    painter.setFont(Theme::font(12, QFont::Bold));
    painter.setPen(Theme::text());
    painter.drawText(QRectF(panel.left() + 14, y, pw - 28, 16), Qt::AlignVCenter | Qt::AlignLeft, L10n::tr("Today"));
    y += 26;
    for (int i = 0; i < 3; ++i) {
        const QRectF row(panel.left() + 10, y, pw - 20, 46);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::Surface::card());
        painter.drawRoundedRect(row, 8, 8);
        painter.setFont(Theme::font(10, QFont::Medium));
        painter.setPen(Theme::muted());
        painter.drawText(QRectF(row.left() + 10, row.top() + 6, 60, 14), Qt::AlignVCenter | Qt::AlignLeft, times[i]);
        painter.setFont(Theme::font(12, QFont::DemiBold));
        painter.setPen(Theme::text());
        painter.drawText(QRectF(row.left() + 10, row.top() + 22, row.width() - 20, 18), Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(painter.font()).elidedText(titles[i], Qt::ElideRight, row.width() - 20));
        y += 52;
    }
}

} // namespace zorvik
