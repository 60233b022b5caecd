#include "Onboarding/OnboardingAgentScene.h"

#include "L10n.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>
#include <QTextOption>

namespace zorvik {

OnboardingAgentScene::OnboardingAgentScene(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void OnboardingAgentScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::Border::standard(), 1));
    painter.setBrush(Theme::Surface::card());
    painter.drawRoundedRect(card, 13, 13);
    const QRectF inner = card.adjusted(14, 14, -14, -14);

    // Header: window dots and the client's name.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withAlpha(Theme::muted(), 0.5));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(inner.left() + i * 14, inner.top() + 3, 8, 8));
    painter.setFont(Theme::font(11, QFont::Medium));
    painter.setPen(Theme::muted());
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), 14), Qt::AlignCenter, L10n::tr("Your agent"));

    // The question.
    qreal y = inner.top() + 26;
    painter.setFont(Theme::font(14, QFont::Bold));
    painter.setPen(Theme::amber());
    painter.drawText(QRectF(inner.left(), y, 12, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("›"));
    painter.setFont(Theme::font(12, QFont::Medium));
    painter.setPen(Theme::text());
    painter.drawText(QRectF(inner.left() + 18, y, inner.width() - 18, 20), Qt::AlignVCenter | Qt::AlignLeft,
                     L10n::tr("What was I working on this afternoon?"));

    // The finished tool call.
    y += 28;
    const QRectF tool(inner.left(), y, inner.width(), 26);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::Surface::subtle());
    painter.drawRoundedRect(tool, 7, 7);
    painter.drawImage(QRectF(tool.left() + 8, tool.center().y() - 7, 15, 14),
                      PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(30, 28), Theme::amber()));
    QFont mono = Theme::font(11, QFont::Medium);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    painter.setFont(mono);
    painter.setPen(Theme::text());
    painter.drawText(tool.adjusted(30, 0, -30, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("zorvik_search_activity"));
    SymbolIcons::paint(painter, QRectF(tool.right() - 8 - 11, tool.center().y() - 5.5, 11, 11),
                       QStringLiteral("checkmark.circle.fill"), Theme::mint());

    // The answer and its sources.
    y += 36;
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::secondary());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    const QString answer = L10n::tr("You refined the onboarding in Builder, compared references in Firefox, and wrote down the product direction in Text Editor.");
    const QRectF answerRect(inner.left(), y, inner.width(), 40);
    painter.drawText(answerRect, answer, option);
    y += 48;
    const std::pair<QString, QString> chips[] = { { QStringLiteral("Text Editor"), QStringLiteral("14:28") },
                                                  { QStringLiteral("Builder"), QStringLiteral("14:15") },
                                                  { QStringLiteral("Firefox"), QStringLiteral("13:52") } };
    qreal x = inner.left();
    painter.setFont(Theme::font(11, QFont::Medium));
    const QFontMetricsF metrics(painter.font());
    for (const auto& [name, time] : chips) {
        const qreal w = 8 + metrics.horizontalAdvance(name) + 6 + metrics.horizontalAdvance(time) + 8;
        const QRectF chip(x, y, w, 22);
        painter.setPen(QPen(Theme::Border::standard(), 0.5));
        painter.setBrush(Theme::Surface::input());
        painter.drawRoundedRect(chip, 11, 11);
        painter.setPen(Theme::text());
        painter.drawText(chip.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, name);
        painter.setPen(Theme::muted());
        painter.drawText(chip.adjusted(0, 0, -8, 0), Qt::AlignVCenter | Qt::AlignRight, time);
        x += w + 6;
    }
}

} // namespace zorvik
