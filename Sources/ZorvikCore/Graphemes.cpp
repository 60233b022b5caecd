#include "Graphemes.h"

#include <algorithm>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <memory>

namespace zorvik::Graphemes {

namespace {

// One character break iterator per thread: creating one loads its rules,
// which costs far more than the walks themselves. A walk borrows it, or
// clones it when an outer walk on the same thread holds it already.
struct ThreadIterator {
    std::unique_ptr<icu::BreakIterator> iterator;
    bool borrowed = false;
};

ThreadIterator& threadIterator()
{
    thread_local ThreadIterator cached = [] {
        ThreadIterator result;
        UErrorCode status = U_ZERO_ERROR;
        result.iterator.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            result.iterator.reset();
        return result;
    }();
    return cached;
}

// A character break iterator over the QString's own buffer (read-only alias).
class ClusterWalk {
public:
    explicit ClusterWalk(const QString& text)
        : m_text(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()))
    {
        ThreadIterator& cached = threadIterator();
        if (cached.iterator && !cached.borrowed) {
            cached.borrowed = true;
            m_borrowed = &cached;
            m_iterator = cached.iterator.get();
        } else if (cached.iterator) {
            m_owned.reset(cached.iterator->clone());
            m_iterator = m_owned.get();
        }
        if (m_iterator)
            m_iterator->setText(m_text);
    }

    ~ClusterWalk()
    {
        if (m_borrowed)
            m_borrowed->borrowed = false;
    }
    ClusterWalk(const ClusterWalk&) = delete;
    ClusterWalk& operator=(const ClusterWalk&) = delete;

    // Next boundary after the current one, or -1 at the end.
    int32_t next()
    {
        if (!m_iterator)
            return fallbackNext();
        const int32_t position = m_iterator->next();
        return position == icu::BreakIterator::DONE ? -1 : position;
    }

    int32_t last()
    {
        return m_iterator ? m_iterator->last() : m_text.length();
    }

    int32_t previous()
    {
        if (!m_iterator)
            return -1;
        const int32_t position = m_iterator->previous();
        return position == icu::BreakIterator::DONE ? -1 : position;
    }

private:
    int32_t fallbackNext()
    {
        if (m_fallback >= m_text.length())
            return -1;
        m_fallback = m_text.moveIndex32(m_fallback, 1);
        return m_fallback;
    }

    icu::UnicodeString m_text;
    icu::BreakIterator* m_iterator = nullptr;
    std::unique_ptr<icu::BreakIterator> m_owned;
    ThreadIterator* m_borrowed = nullptr;
    int32_t m_fallback = 0;
};

} // namespace

qsizetype count(const QString& text)
{
    if (text.isEmpty())
        return 0;
    ClusterWalk walk(text);
    qsizetype n = 0;
    while (walk.next() >= 0)
        ++n;
    return n;
}

qsizetype countUpTo(const QString& text, qsizetype limit)
{
    if (text.isEmpty())
        return 0;
    // A cluster has at least one code unit: a short text cannot exceed.
    ClusterWalk walk(text);
    qsizetype n = 0;
    while (n <= limit && walk.next() >= 0)
        ++n;
    return n;
}

bool exceeds(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return false;
    return countUpTo(text, limit) > limit;
}

qsizetype offsetAfter(const QString& text, qsizetype clusters)
{
    if (clusters <= 0)
        return 0;
    ClusterWalk walk(text);
    qsizetype n = 0;
    int32_t position = 0;
    while (n < clusters) {
        const int32_t next = walk.next();
        if (next < 0)
            return text.size();
        position = next;
        ++n;
    }
    return position;
}

QString prefix(const QString& text, qsizetype limit)
{
    if (limit <= 0)
        return QString();
    if (text.size() <= limit)
        return text;
    return text.left(offsetAfter(text, limit));
}

QString prefix(const QString& text, qsizetype limit, qsizetype maximumUnits)
{
    if (limit <= 0 || maximumUnits <= 0)
        return QString();
    if (text.size() <= std::min(limit, maximumUnits))
        return text;
    ClusterWalk walk(text);
    qsizetype position = 0;
    for (qsizetype n = 0; n < limit; ++n) {
        const int32_t next = walk.next();
        if (next < 0)
            return text.size() <= maximumUnits ? text : text.left(position);
        if (next > maximumUnits)
            break;
        position = next;
    }
    return text.left(position);
}

QString suffix(const QString& text, qsizetype limit)
{
    if (limit <= 0)
        return QString();
    if (text.size() <= limit)
        return text;
    ClusterWalk walk(text);
    int32_t position = walk.last();
    for (qsizetype n = 0; n < limit; ++n) {
        const int32_t previous = walk.previous();
        if (previous < 0)
            return text;
        position = previous;
    }
    return text.mid(position);
}

static bool isSpaceAt(const QString& text, qsizetype index, int direction, qsizetype* width)
{
    char32_t c = text.at(index).unicode();
    *width = 1;
    if (direction > 0 && QChar::isHighSurrogate(c) && index + 1 < text.size()
        && text.at(index + 1).isLowSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(index).unicode(), text.at(index + 1).unicode());
        *width = 2;
    } else if (direction < 0 && QChar::isLowSurrogate(c) && index > 0 && text.at(index - 1).isHighSurrogate()) {
        c = QChar::surrogateToUcs4(text.at(index - 1).unicode(), text.at(index).unicode());
        *width = 2;
    }
    return u_hasBinaryProperty(UChar32(c), UCHAR_WHITE_SPACE);
}

QString trimmed(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    qsizetype width = 1;
    while (start < end && isSpaceAt(text, start, 1, &width))
        start += width;
    while (end > start && isSpaceAt(text, end - 1, -1, &width))
        end -= width;
    return text.mid(start, end - start);
}

bool isBlank(const QString& text) { return trimmed(text).isEmpty(); }

} // namespace zorvik::Graphemes
