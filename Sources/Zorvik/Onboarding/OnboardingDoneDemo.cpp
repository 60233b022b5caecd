#include "Onboarding/OnboardingDoneDemo.h"

#include "Onboarding/OnboardingDemoAnimation.h"

#include "CardView.h"
#include "KitAccessibility.h"
#include "L10n.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>

namespace zorvik {

namespace {
constexpr qreal kPadding = 14;
constexpr qreal kStrip = 34;
constexpr qreal kRow = 32;
} // namespace

OnboardingDoneDemo::OnboardingDoneDemo(QWidget* parent) : QWidget(parent), m_animation(new OnboardingDemoAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture: assistive technology reads the page's title and body instead.
    KitAccessibility::hide(*this);
}

void OnboardingDoneDemo::playEntrance()
{
    std::vector<int> rows;
    for (int i = 0; i < int(m_items.size()); ++i)
        rows.push_back(i);
    m_animation->staggerIn(rows, 0.1, 0.09);
}

void OnboardingDoneDemo::show(const QList<Item>& items)
{
    m_items = items;
    updateGeometry();
    update();
}

QSize OnboardingDoneDemo::sizeHint() const
{
    const qreal rows = m_items.isEmpty() ? 0 : 12 + kRow * m_items.size();
    return QSize(456, int(2 * kPadding + kStrip + rows));
}

void OnboardingDoneDemo::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::Border::standard(), 1));
    painter.setBrush(Theme::Surface::card());
    painter.drawRoundedRect(bounds, CardView::cornerRadius, CardView::cornerRadius);

    const QRectF content = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF strip(content.left(), content.top(), content.width(), kStrip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.25f));
    painter.drawRoundedRect(strip, 8, 8);
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::muted());
    painter.drawText(strip.adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, L10n::tr("Panel"));
    qreal x = strip.right() - 12 - 12;
    for (const char* name : { "magnifyingglass", "battery.75percent", "wifi" }) {
        SymbolIcons::paint(painter, QRectF(x, strip.center().y() - 6, 12, 12), QString::fromLatin1(name),
                           Theme::muted());
        x -= 26;
    }
    // The app's own status icon, 16 points left of the others.
    const QRectF status(x + 26 - 16 - 24, strip.center().y() - 11, 24, 22);
    const qreal ratio = devicePixelRatioF();
    painter.drawImage(QRectF(status.center().x() - 10, status.center().y() - 9.5, 20, 19),
                      PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(20, 19), Theme::text(), ratio));

    qreal y = strip.bottom() + 12;
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        const QRectF row(content.left(), y, content.width(), kRow);
        painter.save();
        painter.translate(m_animation->translation(int(i)));
        painter.setOpacity(m_animation->opacity(int(i)));
        SymbolIcons::paint(painter, QRectF(row.left(), row.center().y() - 7, 14, 14),
                           item.isOn ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle.dashed"),
                           item.isOn ? Theme::mint() : Theme::muted());
        painter.setFont(Theme::font(12, QFont::Medium));
        painter.setPen(Theme::text());
        painter.drawText(row.adjusted(24, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, item.title);
        painter.setFont(Theme::font(12));
        painter.setPen(item.isOn ? Theme::secondary() : Theme::muted());
        painter.drawText(row, Qt::AlignVCenter | Qt::AlignRight, item.value);
        painter.restore();
        if (i + 1 < m_items.size()) {
            painter.fillRect(QRectF(row.left(), row.bottom() - 0.25, row.width(), 0.5), Theme::Border::subtle());
        }
        y += kRow;
    }
}

} // namespace zorvik
