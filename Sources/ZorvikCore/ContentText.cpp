#include "ContentText.h"

#include "GraphemeCursor.h"

#include <QList>

#include <unicode/uchar.h>

#include <algorithm>
#include <array>

namespace zorvik {

namespace {

char32_t scalarAt(QStringView text, qsizetype offset, qsizetype* width = nullptr)
{
    const QChar first = text.at(offset);
    if (first.isHighSurrogate() && offset + 1 < text.size() && text.at(offset + 1).isLowSurrogate()) {
        if (width)
            *width = 2;
        return QChar::surrogateToUcs4(first, text.at(offset + 1));
    }
    if (width)
        *width = 1;
    return first.unicode();
}

// A character is white space when its first scalar has the White_Space property.
bool isWhitespaceCharacter(QStringView text, qsizetype start)
{
    return u_hasBinaryProperty(UChar32(scalarAt(text, start)), UCHAR_WHITE_SPACE);
}

bool isLineBreakCharacter(QStringView text, qsizetype start)
{
    switch (scalarAt(text, start)) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Every scalar is So, Mn, Me or Cf, and at least one is So: coloured dots,
// most emoji and flags, but not bullets, keycaps or skin-toned emoji.
bool isStatusSymbol(QStringView character)
{
    bool hasSymbol = false;
    for (qsizetype i = 0; i < character.size();) {
        qsizetype width = 1;
        const char32_t scalar = scalarAt(character, i, &width);
        switch (u_charType(UChar32(scalar))) {
        case U_OTHER_SYMBOL:
            hasSymbol = true;
            break;
        case U_NON_SPACING_MARK:
        case U_ENCLOSING_MARK:
        case U_FORMAT_CHAR:
            break;
        default:
            return false;
        }
        i += width;
    }
    return hasSymbol;
}

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Removes a leading unread counter such as "(3) " or "(99+) ".
QStringView withoutUnreadCount(QStringView s)
{
    if (!s.startsWith(u'('))
        return s;
    GraphemeCursor cursor(s);
    qsizetype position = 1;
    qsizetype digits = 0;
    // Each digit must be a character of its own (no combining mark on it).
    while (position < s.size() && isAsciiDigit(s.at(position)) && cursor.next(position) == position + 1) {
        ++position;
        ++digits;
    }
    if (position < s.size() && s.at(position) == u'+' && cursor.next(position) == position + 1)
        ++position;
    if (digits < 1 || digits > 5)
        return s;
    if (position >= s.size() || s.at(position) != u')' || cursor.next(position) != position + 1)
        return s;
    ++position;
    if (position >= s.size() || !isWhitespaceCharacter(s, position))
        return s;
    while (position < s.size() && isWhitespaceCharacter(s, position))
        position = cursor.next(position);
    if (position >= s.size())
        return s;
    return s.mid(position);
}

const std::array<QStringView, 6> kBrowserMediaMarkers = {
    u"Audio playing",
    u"Audio muted",
    u"Microphone recording",
    u"Camera recording",
    u"Camera and microphone recording",
    u"Camera or microphone recording",
};

bool isBrowserMediaMarker(QStringView part)
{
    return std::find(kBrowserMediaMarkers.begin(), kBrowserMediaMarkers.end(), part) != kBrowserMediaMarkers.end();
}

// A word of one to three characters that are all status symbols.
bool isStatusWord(QStringView word)
{
    GraphemeCursor cursor(word);
    qsizetype characters = 0;
    for (qsizetype start = 0; start < word.size();) {
        if (++characters > 3)
            return false;
        const qsizetype end = cursor.next(start);
        if (!isStatusSymbol(word.mid(start, end - start)))
            return false;
        start = end;
    }
    return characters > 0;
}

} // namespace

QString ContentText::titleKey(const QString& title)
{
    const QStringView t = withoutUnreadCount(title);

    QList<QStringView> words;
    GraphemeCursor cursor(t);
    qsizetype wordStart = -1;
    for (qsizetype start = 0; start < t.size();) {
        const qsizetype end = cursor.next(start);
        if (isWhitespaceCharacter(t, start)) {
            if (wordStart >= 0)
                words.append(t.mid(wordStart, start - wordStart));
            wordStart = -1;
        } else if (wordStart < 0) {
            wordStart = start;
        }
        start = end;
    }
    if (wordStart >= 0)
        words.append(t.mid(wordStart));

    QList<QStringView> remaining;
    for (const QStringView word : words) {
        if (!isStatusWord(word))
            remaining.append(word);
    }
    if (remaining.isEmpty())
        remaining = words;

    QString joined;
    for (qsizetype i = 0; i < remaining.size(); ++i) {
        if (i > 0)
            joined.append(u' ');
        joined.append(remaining.at(i));
    }

    const QList<QStringView> parts = QStringView(joined).split(u" - ");
    QList<QStringView> kept;
    for (const QStringView part : parts) {
        if (!isBrowserMediaMarker(part))
            kept.append(part);
    }
    if (parts.size() < 2 || kept.isEmpty())
        return joined;
    QString result;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result.append(u" - ");
        result.append(kept.at(i));
    }
    return result;
}

QStringView ContentText::withoutStatusPrefix(QStringView line)
{
    if (line.isEmpty())
        return line;
    GraphemeCursor cursor(line);
    qsizetype position = 0;
    for (int symbols = 0; symbols < 3 && position < line.size(); ++symbols) {
        const qsizetype end = cursor.next(position);
        if (!isStatusSymbol(line.mid(position, end - position)))
            break;
        position = end;
    }
    if (position == 0)
        return line;
    if (position >= line.size() || !isWhitespaceCharacter(line, position))
        return line;
    while (position < line.size() && isWhitespaceCharacter(line, position))
        position = cursor.next(position);
    if (position >= line.size())
        return line;
    return line.mid(position);
}

QString ContentText::changeKey(const QString& text)
{
    // A line feed is a character of its own except right after a carriage
    // return, where the pair is one character and does not end a line.
    QString result;
    result.reserve(text.size());
    const QStringView view(text);
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= view.size(); ++i) {
        const bool atEnd = i == view.size();
        if (!atEnd && !(view.at(i) == u'\n' && (i == 0 || view.at(i - 1) != u'\r')))
            continue;
        result.append(withoutStatusPrefix(view.mid(lineStart, i - lineStart)));
        if (!atEnd)
            result.append(u'\n');
        lineStart = i + 1;
    }
    return result;
}

QString ContentText::words(QStringView text)
{
    QString result;
    for (qsizetype i = 0; i < text.size();) {
        qsizetype width = 1;
        const char32_t scalar = scalarAt(text, i, &width);
        if (u_hasBinaryProperty(UChar32(scalar), UCHAR_ALPHABETIC))
            result.append(text.mid(i, width));
        i += width;
    }
    return result;
}

ContentText::Retained ContentText::retainedEnd(QStringView text, qint64 limit)
{
    GraphemeCursor cursor(text);
    qsizetype end = text.size();
    while (end > 0) {
        const qsizetype previous = cursor.previous(end);
        if (!isWhitespaceCharacter(text, previous))
            break;
        end = previous;
    }
    const qsizetype budget = qsizetype(std::max<qint64>(limit, 0));

    qsizetype moved = 0;
    qsizetype start = cursor.retreat(end, budget, &moved);
    if (moved < budget)
        return { text.first(end), false };

    if (start > 0 && !isLineBreakCharacter(text, cursor.previous(start))) {
        qsizetype position = start;
        for (qsizetype looked = 0; looked < budget / 4 && position < end; ++looked) {
            const qsizetype next = cursor.next(position);
            if (isLineBreakCharacter(text, position)) {
                start = next;
                break;
            }
            position = next;
        }
    }
    return { text.mid(start, end - start), start > 0 };
}

ContentText::Retained ContentText::retained(QStringView text, qint64 limit, std::optional<FocusRange> around)
{
    const qsizetype budget = qsizetype(std::max<qint64>(limit, 0));
    GraphemeCursor cursor(text);
    qsizetype counted = 0;
    cursor.advance(0, budget + 1, &counted);
    if (counted <= budget)
        return { text, false };

    const bool focusUsable = around && around->location != notFound && around->location >= 0
        && around->length >= 0 && around->location <= text.size() - around->length;
    if (!focusUsable)
        return retainedEnd(text, budget);

    // A focus edge inside a character widens to the whole character.
    const qsizetype focusStart = cursor.floor(around->location);
    const qsizetype focusEnd = std::max(focusStart, cursor.ceiling(around->location + around->length));
    // Counted up to budget + 1 only: a longer focus is cut anyway.
    qsizetype focusLength = 0;
    for (qsizetype position = focusStart; position < focusEnd && focusLength <= budget;
         position = cursor.next(position))
        ++focusLength;

    qsizetype start = 0;
    qsizetype end = 0;
    if (focusLength > budget) {
        start = focusStart;
        end = cursor.advance(focusStart, budget);
    } else {
        const qsizetype lead = (budget - focusLength) / 3;
        start = cursor.retreat(focusStart, lead);
        qsizetype ahead = 0;
        end = cursor.advance(start, budget, &ahead);
        if (ahead < budget)
            start = cursor.retreat(end, budget);
    }
    return { text.mid(start, end - start), start > 0 || end < text.size() };
}

} // namespace zorvik
