#include "ChatReplyText.h"

#include "Motion.h"
#include "Theme.h"

#include <QEvent>
#include <QTextDocument>
#include <QTextOption>

#include <algorithm>

namespace zorvik {

ChatReplyText::ChatReplyText(std::shared_ptr<Clock> clock, QWidget* parent)
    : QLabel(parent)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_textColor(Theme::text())
{
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setOpenExternalLinks(true);
    setFont(Theme::font(13));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Theme::text());
    setPalette(palette);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ChatReplyText::tick);
    m_reduceMotion = !Motion::allowsMotion();
    connect(&Motion::instance(), &Motion::changed, this, [this] {
        const bool reduce = !Motion::allowsMotion();
        if (reduce != m_reduceMotion) {
            m_reduceMotion = reduce;
            restart();
        }
    });
}

void ChatReplyText::setContent(const QString& markdown)
{
    m_runs = ReplyMarkdown::parse(markdown);
    m_plain = ReplyMarkdown::plainText(m_runs);
    m_timing = ChatReplyTiming::of(m_plain);
    render();
}

void ChatReplyText::setTextColor(const QColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    render();
}

void ChatReplyText::setLineSpacing(int pixels)
{
    pixels = std::max(pixels, 0);
    if (pixels == m_lineSpacing)
        return;
    m_lineSpacing = pixels;
    render();
}

QString ChatReplyText::block(const QString& html) const
{
    // Answers keep their white space as written: runs of spaces and
    // indentation are not collapsed (they only wrap at the label's edge).
    if (m_lineSpacing <= 0)
        return QStringLiteral("<p style=\"margin:0; white-space:pre-wrap\">%1</p>").arg(html);
    // One paragraph; line breaks inside it are line separators, so the spacing
    // falls between every pair of lines.
    return QStringLiteral("<p style=\"margin:0; white-space:pre-wrap; line-height:%1px; "
                          "-qt-line-height-type:line-distance\">%2</p>")
        .arg(m_lineSpacing)
        .arg(html);
}

// The document puts the spacing under every line, the last one too; the
// label ends at the last line's glyphs.
int ChatReplyText::heightForWidth(int width) const
{
    const int height = QLabel::heightForWidth(width);
    return height < 0 ? height : std::max(height - m_lineSpacing, 0);
}

QSize ChatReplyText::sizeHint() const
{
    const QSize size = QLabel::sizeHint();
    return QSize(size.width(), std::max(size.height() - m_lineSpacing, 0));
}

QSize ChatReplyText::minimumSizeHint() const
{
    const QSize size = QLabel::minimumSizeHint();
    return QSize(size.width(), std::max(size.height() - m_lineSpacing, 0));
}

void ChatReplyText::setPresentation(const std::optional<ChatReplyPresentation>& presentation)
{
    const bool sameTask = (presentation ? std::optional<QString>(presentation->messageID) : std::nullopt)
        == (m_presentation ? std::optional<QString>(m_presentation->messageID) : std::nullopt);
    m_presentation = presentation;
    const bool reduce = !Motion::allowsMotion();
    if (sameTask && reduce == m_reduceMotion) {
        render();
        return;
    }
    m_reduceMotion = reduce;
    if (!sameTask)
        m_elapsed = 0;
    restart();
}

bool ChatReplyText::isRevealing() const
{
    return m_presentation && !m_reduceMotion && m_timing.characterCount > 0 && m_elapsed < m_timing.end();
}

qsizetype ChatReplyText::visibleCharacters() const
{
    return isRevealing() ? m_timing.visibleCharacters(m_elapsed) : m_timing.characterCount;
}

void ChatReplyText::restart()
{
    m_timer.stop();
    m_taskRunning = false;
    render();
    if (!m_presentation)
        return;
    if (m_reduceMotion || m_plain.isEmpty()) {
        if (onComplete)
            onComplete();
        return;
    }
    m_taskRunning = true;
    // The first tick comes at once; a view that appears late continues part-way through.
    QTimer::singleShot(0, this, [this] {
        if (m_taskRunning && !m_timer.isActive())
            tick();
    });
}

void ChatReplyText::tick()
{
    if (!m_taskRunning || !m_presentation)
        return;
    m_elapsed = std::max(0.0, m_clock->now() - m_presentation->startedAt);
    render();
    if (onProgress)
        onProgress();
    if (m_elapsed >= m_timing.end()) {
        m_timer.stop();
        m_taskRunning = false;
        if (onComplete)
            onComplete();
        return;
    }
    if (!m_timer.isActive())
        m_timer.start();
}

void ChatReplyText::render()
{
    const QString text = m_textColor.name(QColor::HexArgb);
    const QString link = Theme::amber().name(QColor::HexArgb);
    if (isRevealing()) {
        const double tailStrength = std::clamp((m_elapsed - m_timing.duration()) / ChatReplyTiming::settleDuration,
                                               0.0, 1.0);
        setText(block(ReplyMarkdown::html(ReplyMarkdown::prefix(m_runs, m_timing.visibleCharacters(m_elapsed)), text,
                                          link, tailLength, tailStrength)));
        setTextInteractionFlags(Qt::NoTextInteraction);
        setFocusPolicy(Qt::NoFocus);
    } else {
        setText(block(ReplyMarkdown::html(m_runs, text, link)));
        setTextInteractionFlags(Qt::TextBrowserInteraction);
        setFocusPolicy(Qt::StrongFocus);
    }
    breakLongWords();
    // Assistive technology reads the whole reply from the start.
    setAccessibleName(m_plain);
}

void ChatReplyText::breakLongWords()
{
    // A label wraps rich text at word boundaries only: a word longer than the
    // line (a web address, a path) would run past the edge and be cut there.
    // Its document breaks such a word inside, as the timeline's rows do. The
    // label sets its document's wrapping each time it lays the text out anew
    // (new text, another font or size), so it is set again after each of those.
    QLabel::heightForWidth(std::max(width(), 1));
    bool changed = false;
    for (QTextDocument* document : findChildren<QTextDocument*>()) {
        QTextOption option = document->defaultTextOption();
        if (option.wrapMode() == QTextOption::WordWrap) {
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            document->setDefaultTextOption(option);
            changed = true;
        }
    }
    if (changed)
        updateGeometry();
}

bool ChatReplyText::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Resize)
        breakLongWords();
    return handled;
}

void ChatReplyText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // The changes after which the label lays its text out anew.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ContentsRectChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        breakLongWords();
        break;
    default:
        break;
    }
}

} // namespace zorvik
