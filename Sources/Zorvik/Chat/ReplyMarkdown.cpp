#include "ReplyMarkdown.h"

#include "Graphemes.h"
#include "Redaction/Redaction.h"

#include <QColor>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace zorvik {

namespace {

void append(QList<ReplyMarkdown::Run>& runs, const ReplyMarkdown::Run& run)
{
    if (run.text.isEmpty())
        return;
    if (!runs.isEmpty()) {
        ReplyMarkdown::Run& last = runs.last();
        if (last.bold == run.bold && last.italic == run.italic && last.strikethrough == run.strikethrough
            && last.code == run.code && last.link == run.link) {
            last.text += run.text;
            return;
        }
    }
    runs.append(run);
}

bool safeLink(const QString& target)
{
    // An address holding a placeholder is never opened: the label stays plain text.
    if (Redaction::hasPlaceholder(target))
        return false;
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("https") || scheme == QLatin1String("http")) && !url.host().isEmpty();
}

void parseInto(QList<ReplyMarkdown::Run>& runs, const QString& text, ReplyMarkdown::Run style)
{
    QString literal;
    auto flush = [&] {
        ReplyMarkdown::Run run = style;
        run.text = literal;
        append(runs, run);
        literal.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size() && QStringLiteral("\\`*_~[]()").contains(text.at(i + 1))) {
            literal += text.at(i + 1);
            i += 2;
            continue;
        }
        if (c == QLatin1Char('`') && !style.code) {
            const qsizetype end = text.indexOf(QLatin1Char('`'), i + 1);
            if (end > i + 1) {
                flush();
                ReplyMarkdown::Run run = style;
                run.code = true;
                run.text = text.mid(i + 1, end - i - 1);
                append(runs, run);
                i = end + 1;
                continue;
            }
        }
        if (c == QLatin1Char('*') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('*') && !style.bold) {
            const qsizetype end = text.indexOf(QStringLiteral("**"), i + 2);
            if (end > i + 2) {
                flush();
                ReplyMarkdown::Run inner = style;
                inner.bold = true;
                parseInto(runs, text.mid(i + 2, end - i - 2), inner);
                i = end + 2;
                continue;
            }
        }
        if (c == QLatin1Char('~') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('~')
            && !text.at(i + 2).isSpace() && !style.strikethrough) {
            // As for emphasis, the struck text neither starts nor ends with a space.
            const qsizetype end = text.indexOf(QStringLiteral("~~"), i + 2);
            if (end > i + 2 && !text.at(end - 1).isSpace()) {
                flush();
                ReplyMarkdown::Run inner = style;
                inner.strikethrough = true;
                parseInto(runs, text.mid(i + 2, end - i - 2), inner);
                i = end + 2;
                continue;
            }
        }
        if ((c == QLatin1Char('*') || c == QLatin1Char('_')) && !style.italic && i + 1 < text.size()
            && !text.at(i + 1).isSpace() && (c == QLatin1Char('*') || i == 0 || !text.at(i - 1).isLetterOrNumber())) {
            const qsizetype end = text.indexOf(c, i + 1);
            if (end > i + 1 && !text.at(end - 1).isSpace()
                && (c == QLatin1Char('*') || end + 1 >= text.size() || !text.at(end + 1).isLetterOrNumber())) {
                flush();
                ReplyMarkdown::Run inner = style;
                inner.italic = true;
                parseInto(runs, text.mid(i + 1, end - i - 1), inner);
                i = end + 1;
                continue;
            }
        }
        if (c == QLatin1Char('[') && style.link.isEmpty()) {
            const qsizetype close = text.indexOf(QStringLiteral("]("), i + 1);
            const qsizetype end = close < 0 ? -1 : text.indexOf(QLatin1Char(')'), close + 2);
            if (close > i + 1 && end > close + 2 && !text.mid(i + 1, close - i - 1).contains(QLatin1Char('['))) {
                const QString target = text.mid(close + 2, end - close - 2).trimmed();
                flush();
                ReplyMarkdown::Run inner = style;
                if (safeLink(target))
                    inner.link = target;
                parseInto(runs, text.mid(i + 1, close - i - 1), inner);
                i = end + 1;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    flush();
}

QString escaped(const QString& text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

} // namespace

QList<ReplyMarkdown::Run> ReplyMarkdown::parse(const QString& markdown)
{
    QList<Run> runs;
    parseInto(runs, markdown, Run {});
    return runs;
}

QString ReplyMarkdown::plainText(const QList<Run>& runs)
{
    QString text;
    for (const Run& run : runs)
        text += run.text;
    return text;
}

QList<ReplyMarkdown::Run> ReplyMarkdown::prefix(const QList<Run>& runs, qsizetype characters)
{
    QList<Run> result;
    qsizetype left = characters;
    for (const Run& run : runs) {
        if (left <= 0)
            break;
        Run part = run;
        part.text = Graphemes::prefix(run.text, left);
        result.append(part);
        left -= Graphemes::count(part.text);
    }
    return result;
}

QString ReplyMarkdown::html(const QList<Run>& runs, const QString& textColor, const QString& linkColor, int tailLength,
                            double tailStrength)
{
    // Split the tail into single characters so each can get its own strength.
    QList<Run> split;
    QList<double> strengths;
    qsizetype total = 0;
    for (const Run& run : runs)
        total += Graphemes::count(run.text);
    const qsizetype tail = tailStrength >= 1 ? 0 : std::min<qsizetype>(tailLength, total);
    const qsizetype start = total - tail;
    qsizetype index = 0;
    for (const Run& run : runs) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, run.text);
        qsizetype from = 0;
        qsizetype plainFrom = 0;
        for (qsizetype next = finder.toNextBoundary(); next >= 0; next = finder.toNextBoundary(), ++index) {
            if (index >= start) {
                if (from > plainFrom) {
                    Run head = run;
                    head.text = run.text.mid(plainFrom, from - plainFrom);
                    split.append(head);
                    strengths.append(1);
                }
                Run glyph = run;
                glyph.text = run.text.mid(from, next - from);
                split.append(glyph);
                const double p = double(index - start + 1) / double(std::max<qsizetype>(tail, 1));
                strengths.append(std::max(1 - (1 - tailStrength) * p, 0.12));
                plainFrom = next;
            }
            from = next;
        }
        if (run.text.size() > plainFrom) {
            Run rest = run;
            rest.text = run.text.mid(plainFrom);
            split.append(rest);
            strengths.append(1);
        }
    }

    QString html;
    for (qsizetype i = 0; i < split.size(); ++i) {
        const Run& run = split[i];
        QString piece = escaped(run.text);
        if (run.code)
            piece = QStringLiteral("<code>%1</code>").arg(piece);
        if (run.italic)
            piece = QStringLiteral("<i>%1</i>").arg(piece);
        if (run.strikethrough)
            piece = QStringLiteral("<s>%1</s>").arg(piece);
        if (run.bold)
            piece = QStringLiteral("<b>%1</b>").arg(piece);
        QColor color(run.link.isEmpty() ? textColor : linkColor);
        if (strengths[i] < 1)
            color.setAlphaF(float(strengths[i]));
        const QString colour = QStringLiteral("rgba(%1,%2,%3,%4)")
                                   .arg(color.red())
                                   .arg(color.green())
                                   .arg(color.blue())
                                   .arg(color.alphaF(), 0, 'f', 3);
        if (!run.link.isEmpty())
            piece = QStringLiteral("<a href=\"%1\" style=\"color:%2; text-decoration:none\">%3</a>")
                        .arg(run.link.toHtmlEscaped(), colour, piece);
        else if (strengths[i] < 1)
            piece = QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, piece);
        html += piece;
    }
    return html;
}

} // namespace zorvik
