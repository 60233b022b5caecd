#include "Home/ClampedTextLabel.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QTextLayout>

namespace zorvik {

ClampedTextLabel::ClampedTextLabel(const QString& text, int maximumLines, QWidget* parent)
    : QLabel(text, parent)
    , m_text(text)
    , m_maximumLines(maximumLines)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setToolTip(text);
}

void ClampedTextLabel::setMaximumLines(int lines)
{
    if (lines == m_maximumLines)
        return;
    m_maximumLines = lines;
    refresh();
}

QString ClampedTextLabel::clamped(const QString& text, const QFont& font, int width, int lines)
{
    if (lines <= 0 || width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    int lastStart = 0;
    bool more = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (count == lines) {
            more = true;
            break;
        }
        lastStart = line.textStart();
        ++count;
    }
    layout.endLayout();
    if (!more)
        return text;
    const QFontMetrics metrics(font);
    QString last = text.mid(lastStart);
    last.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.left(lastStart) + metrics.elidedText(last, Qt::ElideRight, width);
}

void ClampedTextLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        refresh();
}

void ClampedTextLabel::refresh()
{
    const QString shown = clamped(m_text, font(), contentsRect().width(), m_maximumLines);
    if (shown != QLabel::text())
        setText(shown);
}

} // namespace zorvik
