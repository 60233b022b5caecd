#include "ContentBaseline.h"

#include "ContentText.h"

#include <QCryptographicHash>
#include <QStringView>

#include <unicode/uchar.h>

namespace zorvik {

namespace {

// Line breaks are grapheme clusters of their own (a CR LF pair is one), so
// splitting at each break unit and dropping empty pieces splits by character.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A: case 0x000B: case 0x000C: case 0x000D: case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Spaces (general category Zs, all in the BMP) and the tab.
bool isBlank(QChar c)
{
    return c == u'\t' || u_charType(UChar32(c.unicode())) == U_SPACE_SEPARATOR;
}

QStringView trimmedBlanks(QStringView piece)
{
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isBlank(piece.at(start)))
        ++start;
    while (end > start && isBlank(piece.at(end - 1)))
        --end;
    return piece.mid(start, end - start);
}

} // namespace

ContentBaseline::ContentBaseline(const QString& text)
{
    const QString key = ContentText::changeKey(text);
    m_digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);

    const QStringView view(key);
    qsizetype pieceStart = 0;
    for (qsizetype i = 0; i <= view.size(); ++i) {
        if (i < view.size() && !isLineBreak(view.at(i)))
            continue;
        const QStringView line = trimmedBlanks(view.mid(pieceStart, i - pieceStart));
        if (!line.isEmpty()) {
            const QString owned = line.toString();
            if (!m_lines.contains(owned)) {
                m_words.insert(ContentText::words(owned));
                m_lines.insert(owned);
            }
        }
        pieceStart = i + 1;
    }
}

ContentChange ContentBaseline::compare(const ContentBaseline& newer) const
{
    if (m_digest == newer.m_digest)
        return ContentChange::unchanged;
    int counted = 0;
    for (const QString& line : newer.m_lines) {
        if (m_lines.contains(line))
            continue;
        const QString letters = ContentText::words(line);
        if (!letters.isEmpty() && !m_words.contains(letters))
            return ContentChange::changed;
        if (++counted == 4)
            return ContentChange::changed;
    }
    return ContentChange::noNewText;
}

ContentChange ContentBaseline::compare(const QString& newerText) const
{
    return compare(ContentBaseline(newerText));
}

} // namespace zorvik
