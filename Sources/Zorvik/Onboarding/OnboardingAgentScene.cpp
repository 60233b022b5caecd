#include "Onboarding/OnboardingAgentScene.h"

#include "Onboarding/OnboardingDemoAnimation.h"

#include "ApplicationIcons.h"
#include "KitAccessibility.h"
#include "L10n.h"
#include "Motion.h"
#include "PaperSpiritView.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QPainter>
#include <QTextOption>

#include <optional>

namespace zorvik {

namespace {

/// Saves the painter and applies a beat's rise and fade.
class Beat {
public:
    Beat(QPainter& painter, const OnboardingDemoAnimation& animation, int part) : m_painter(painter)
    {
        painter.save();
        painter.translate(animation.translation(part));
        painter.setOpacity(animation.opacity(part));
    }
    ~Beat() { m_painter.restore(); }

private:
    QPainter& m_painter;
};

} // namespace

double OnboardingAgentScene::beatStart(int beat)
{
    static constexpr double starts[beatCount] = { 0, 1.0, 2.0, 2.35, 2.45, 2.55 };
    return beat >= 0 && beat < beatCount ? starts[beat] : 0;
}

QString OnboardingAgentScene::answerText(AppLanguage language)
{
    return L10n::text("You refined the onboarding in Builder, compared references in Firefox, and wrote down the product direction in Text Editor.", language);
}

QList<OnboardingAgentScene::Source> OnboardingAgentScene::sources(AppLanguage language)
{
    // The editor's name is in the interface's language, as the answer above names it.
    return { { QStringLiteral("org.gnome.TextEditor"), L10n::text("Text Editor", language), QStringLiteral("14:28") },
             { QStringLiteral("org.gnome.Builder"), QStringLiteral("Builder"), QStringLiteral("14:15") },
             { QStringLiteral("firefox"), QStringLiteral("Firefox"), QStringLiteral("13:52") } };
}

OnboardingAgentScene::OnboardingAgentScene(QWidget* parent) : QWidget(parent), m_animation(new OnboardingDemoAnimation(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // A picture: assistive technology reads the page's title and body instead.
    KitAccessibility::hide(*this);
}

void OnboardingAgentScene::playEntrance()
{
    if (!Motion::allowsMotion())
        return;
    using P = OnboardingDemoAnimation::Property;
    OnboardingDemoAnimation& a = *m_animation;
    const double T = a.now() + 0.2;
    const QEasingCurve standard = OnboardingDemoAnimation::standardCurve();
    // The question uncovers itself from left to right: a fraction of its width.
    a.keyframes(promptMask, P::width, { 0.0, 0.0, 1.0 }, { 0, 0.15, 0.85 }, T, QEasingCurve(QEasingCurve::Linear));
    for (int beat = 0; beat < beatCount; ++beat) {
        const double c = beatStart(beat);
        a.keyframes(beat, P::opacity, { 0.0, 0.0, 1.0 }, { 0, c, c + 0.3 }, T, standard);
        a.offset(beat, { { 0, 6 }, { 0, 6 }, { 0, 0 } }, { 0, c, c + 0.4 }, T, standard);
    }
    a.keyframes(toolPending, P::opacity, { 0.0, 0.0, 1.0, 0.3, 1.0, 0.3, 0.0 }, { 0, 1.0, 1.15, 1.4, 1.6, 1.8, 1.9 }, T,
                QEasingCurve(QEasingCurve::InOutQuad));
    a.keyframes(toolDone, P::opacity, { 0.0, 0.0, 1.0 }, { 0, 1.85, 2.0 }, T, standard);
    a.keyframes(toolDone, P::scale, { 0.6, 0.6, 1.15, 1.0 }, { 0, 1.85, 2.0, 2.12 }, T, standard);
}

void OnboardingAgentScene::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::Border::standard(), 1));
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f));
    painter.drawRoundedRect(card, 13, 13);
    const QRectF inner = card.adjusted(14, 14, -14, -14);

    // Header: the client's name, and a Linux title bar's minimise, maximise
    // and close at its right.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withAlpha(Theme::muted(), 0.5));
    for (int i = 0; i < 3; ++i)
        painter.drawEllipse(QRectF(inner.right() - 8 - 14 * (2 - i), inner.top() + 3, 8, 8));
    painter.setFont(Theme::font(11, QFont::Medium));
    painter.setPen(Theme::muted());
    painter.drawText(QRectF(inner.left(), inner.top(), inner.width(), 14), Qt::AlignCenter, L10n::tr("Your agent"));

    // The question.
    qreal y = inner.top() + 26;
    std::optional<Beat> beat;
    beat.emplace(painter, *m_animation, promptRow);
    painter.setFont(Theme::font(14, QFont::Bold));
    painter.setPen(Theme::amber());
    painter.drawText(QRectF(inner.left(), y, 12, 20), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("›"));
    painter.setFont(Theme::font(12, QFont::Medium));
    painter.setPen(Theme::text());
    const QString question = L10n::tr("What was I working on this afternoon?");
    const qreal questionWidth = QFontMetricsF(painter.font()).horizontalAdvance(question) + 2;
    painter.setClipRect(QRectF(inner.left() + 18, y - 2, questionWidth * m_animation->width(promptMask, 1), 24));
    painter.drawText(QRectF(inner.left() + 18, y, inner.width() - 18, 20), Qt::AlignVCenter | Qt::AlignLeft, question);
    painter.setClipping(false);
    beat.emplace(painter, *m_animation, toolCard);

    // The finished tool call.
    y += 28;
    const QRectF tool(inner.left(), y, inner.width(), 26);
    painter.setPen(QPen(Theme::withAlpha(Theme::amber(), 0.3), 0.5));
    painter.setBrush(Theme::withAlpha(Theme::amber(), 0.08));
    painter.drawRoundedRect(tool, 8, 8);
    painter.drawImage(QRectF(tool.left() + 8, tool.center().y() - 7, 15, 14),
                      PaperSpiritView::menuBarImage(RecordingIndicator::recording, QSize(30, 28), Theme::amber()));
    QFont mono = Theme::font(11, QFont::Medium);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    painter.setFont(mono);
    painter.setPen(Theme::text());
    painter.drawText(tool.adjusted(30, 0, -30, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("zorvik_search_activity"));
    const QRectF status(tool.right() - 10 - 12.5, tool.center().y() - 5.5, 11, 11);
    painter.setFont(Theme::font(11));
    painter.setPen(Theme::muted());
    painter.drawText(QRectF(tool.left(), tool.top(), status.left() - 6 - tool.left(), tool.height()),
                     Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("13:00 – 18:00"));
    if (const qreal pending = m_animation->opacity(toolPending, 0); pending > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * pending);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::amber());
        painter.drawEllipse(QRectF(status.center() - QPointF(3, 3), QSizeF(6, 6)));
        painter.restore();
    }
    {
        painter.save();
        painter.setOpacity(painter.opacity() * m_animation->opacity(toolDone));
        const qreal k = m_animation->scale(toolDone);
        painter.translate(status.center());
        painter.scale(k, k);
        painter.translate(-status.center());
        SymbolIcons::paint(painter, status, QStringLiteral("checkmark.circle.fill"), Theme::mint());
        painter.restore();
    }
    beat.emplace(painter, *m_animation, answer);

    // The answer and its sources.
    y += 36;
    painter.setFont(Theme::font(12));
    painter.setPen(Theme::secondary());
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    const QRectF answerRect(inner.left(), y, inner.width(), 40);
    painter.drawText(answerRect, answerText(L10n::language()), option);
    beat.reset();
    y += 48;
    // Each source: the program's icon, its name and the time; never the title.
    const QList<Source> chips = sources(L10n::language());
    qreal x = inner.left();
    const QFont nameFont = Theme::font(11, QFont::Medium);
    const QFont timeFont = Theme::font(11);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF timeMetrics(timeFont);
    int chipIndex = 0;
    for (const Source& source : chips) {
        const Beat chipBeat(painter, *m_animation, firstChip + chipIndex++);
        const qreal nameWidth = nameMetrics.horizontalAdvance(source.name);
        const qreal timeWidth = timeMetrics.horizontalAdvance(source.time);
        const qreal w = 7 + 13 + 4 + nameWidth + 4 + timeWidth + 8;
        const QRectF chip(x, y, w, 20);
        painter.setPen(QPen(Theme::Border::standard(), 0.5));
        painter.setBrush(Theme::Surface::hover());
        painter.drawRoundedRect(chip, 10, 10);
        const QPixmap icon = ApplicationIcons::iconOrFallback(source.applicationID, QStringLiteral("macwindow"),
                                                              devicePixelRatioF());
        painter.drawPixmap(QRectF(chip.left() + 7, chip.center().y() - 6.5, 13, 13), icon, QRectF(icon.rect()));
        qreal textX = chip.left() + 7 + 13 + 4;
        painter.setFont(nameFont);
        painter.setPen(Theme::text());
        painter.drawText(QRectF(textX, chip.top(), nameWidth + 1, chip.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         source.name);
        textX += nameWidth + 4;
        painter.setFont(timeFont);
        painter.setPen(Theme::secondary());
        painter.drawText(QRectF(textX, chip.top(), timeWidth + 1, chip.height()), Qt::AlignVCenter | Qt::AlignLeft,
                         source.time);
        x += w + 6;
    }
}

} // namespace zorvik
