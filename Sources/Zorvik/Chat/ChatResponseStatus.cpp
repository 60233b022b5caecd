#include "ChatResponseStatus.h"

#include "Motion.h"
#include "SymbolIcons.h"
#include "Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace zorvik {

namespace {

struct StageKey {
    const char* key;
    ChatResponseStage stage;
};

// The sentences the AI service, the engine and the history tools report, in lookup order.
const StageKey stageKeys[] = {
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Searching your saved history…"), ChatResponseStage::searching },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Searching saved activity…"), ChatResponseStage::searching },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Searching matching activity…"), ChatResponseStage::searching },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Checking retrieved evidence…"), ChatResponseStage::reading },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Reading the activity timeline…"), ChatResponseStage::reading },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Reading activity details…"), ChatResponseStage::reading },
    { QT_TRANSLATE_NOOP("zorvik::L10n", "Writing an answer with source links…"), ChatResponseStage::writing },
};

constexpr qreal symbolWidth = 14;
constexpr qreal spacing = 8;

} // namespace

ChatResponseStage ChatResponseStages::stage(const QString& status, AppLanguage language)
{
    for (const StageKey& entry : stageKeys) {
        if (status == L10n::text(QString::fromUtf8(entry.key), language))
            return entry.stage;
    }
    return ChatResponseStage::thinking;
}

QString ChatResponseStages::title(ChatResponseStage stage, AppLanguage language)
{
    switch (stage) {
    case ChatResponseStage::searching:
        return L10n::text("Searching history…", language);
    case ChatResponseStage::reading:
        return L10n::text("Checking evidence…", language);
    case ChatResponseStage::writing:
        return L10n::text("Writing…", language);
    case ChatResponseStage::thinking:
        break;
    }
    return L10n::text("Thinking…", language);
}

QString ChatResponseStages::symbol(ChatResponseStage stage)
{
    switch (stage) {
    case ChatResponseStage::searching:
        return QStringLiteral("magnifyingglass");
    case ChatResponseStage::reading:
        return QStringLiteral("text.alignleft");
    case ChatResponseStage::writing:
        return QStringLiteral("pencil.line");
    case ChatResponseStage::thinking:
        break;
    }
    return QStringLiteral("sparkles");
}

ChatResponseStatus::ChatResponseStatus(const QString& status, Instant startedAt, std::shared_ptr<Clock> clock,
                                       QWidget* parent)
    : QWidget(parent)
    , m_clock(clock ? std::move(clock) : Clock::system())
{
    setObjectName(QStringLiteral("chat-progress"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_tick.setInterval(1000);
    connect(&m_tick, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_tick.start();
    m_pulse.setInterval(50);
    connect(&m_pulse, &QTimer::timeout, this, [this] {
        m_pulsePhase = std::fmod(m_pulsePhase + 0.05, 1.0);
        QWidget::update();
    });
    m_titleFade.setDuration(220);
    m_titleFade.setEasingCurve(QEasingCurve::InOutQuad);
    m_titleFade.setStartValue(0.0);
    m_titleFade.setEndValue(1.0);
    connect(&m_titleFade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_titleProgress = value.toReal();
        QWidget::update();
    });
    auto motion = [this] {
        if (Motion::allowsMotion())
            m_pulse.start();
        else
            m_pulse.stop(), m_pulsePhase = 0;
    };
    connect(&Motion::instance(), &Motion::changed, this, motion);
    motion();
    m_status = status;
    m_startedAt = startedAt;
    m_stage = ChatResponseStages::stage(status);
    applyAccessibility();
}

void ChatResponseStatus::update(const QString& status, Instant startedAt)
{
    m_status = status;
    m_startedAt = startedAt;
    const ChatResponseStage stage = ChatResponseStages::stage(status);
    if (stage != m_stage) {
        m_stage = stage;
        if (Motion::shouldAnimate(this)) {
            m_titleFade.stop();
            m_titleProgress = 0;
            m_titleFade.start();
        }
    }
    applyAccessibility();
    QWidget::update();
}

qint64 ChatResponseStatus::elapsedSeconds() const
{
    const double elapsed = m_clock->now() - m_startedAt;
    return elapsed > 0 ? qint64(std::trunc(elapsed)) : 0;
}

QString ChatResponseStatus::elapsedText() const
{
    return L10n::format("%llds", static_cast<long long>(elapsedSeconds()));
}

void ChatResponseStatus::applyAccessibility()
{
    setToolTip(m_status);
    setAccessibleName(m_status.isEmpty() ? ChatResponseStages::title(m_stage) : m_status);
}

QSize ChatResponseStatus::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(12, QFont::Medium));
    return QSize(int(std::ceil(symbolWidth + spacing + metrics.horizontalAdvance(ChatResponseStages::title(m_stage))
                               + spacing + 40)),
                 int(std::ceil(metrics.height())) + 4);
}

void ChatResponseStatus::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal height = this->height() - 4;
    const qreal top = 2;
    // A gentle pulse of the symbol: its strength breathes between 0.45 and 1.
    const qreal pulse = m_pulse.isActive() ? 0.725 + 0.275 * std::cos(m_pulsePhase * 2 * M_PI) : 1.0;
    painter.setOpacity(pulse);
    const qreal glyph = 12;
    SymbolIcons::paint(painter, QRectF((symbolWidth - glyph) / 2, top + (height - glyph) / 2, glyph, glyph),
                       ChatResponseStages::symbol(m_stage), Theme::amber());
    painter.setOpacity(1);

    qreal x = symbolWidth + spacing;
    const QFont titleFont = Theme::font(12, QFont::Medium);
    const QString title = ChatResponseStages::title(m_stage);
    const qreal titleWidth = QFontMetricsF(titleFont).horizontalAdvance(title);
    painter.setFont(titleFont);
    painter.setPen(Theme::secondary());
    painter.save();
    painter.setOpacity(m_titleProgress);
    painter.translate(0, (1 - m_titleProgress) * 3);
    painter.drawText(QRectF(x, top, titleWidth + 1, height), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.restore();
    x += titleWidth + spacing;

    const QFont counterFont = Theme::font(12, QFont::Normal);
    painter.setFont(counterFont);
    painter.setPen(Theme::muted());
    painter.drawText(QRectF(x, top, std::max<qreal>(0, width() - x), height), Qt::AlignVCenter | Qt::AlignLeft,
                     elapsedText());
}

} // namespace zorvik
