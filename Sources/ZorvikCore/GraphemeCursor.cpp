#include "GraphemeCursor.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace zorvik {

namespace {

// Creating a character iterator loads its rules; cloning a per-thread prototype is cheap.
std::unique_ptr<icu::BreakIterator> makeIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> prototype = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator.reset();
        return iterator;
    }();
    if (!prototype)
        return nullptr;
    return std::unique_ptr<icu::BreakIterator>(prototype->clone());
}

} // namespace

struct GraphemeCursor::State {
    icu::UnicodeString alias; // read-only alias of the viewed buffer
    std::unique_ptr<icu::BreakIterator> iterator;
};

GraphemeCursor::GraphemeCursor(QStringView text)
    : m_text(text)
    , m_state(new State { icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()),
                                             int32_t(text.size())),
                          makeIterator() })
{
    if (m_state->iterator)
        m_state->iterator->setText(m_state->alias);
}

GraphemeCursor::~GraphemeCursor() = default;

qsizetype GraphemeCursor::next(qsizetype offset)
{
    if (offset >= size())
        return size();
    if (offset < 0)
        offset = 0;
    if (!m_state->iterator)
        return m_state->alias.moveIndex32(int32_t(offset), 1);
    const int32_t position = m_state->iterator->following(int32_t(offset));
    return position == icu::BreakIterator::DONE ? size() : position;
}

qsizetype GraphemeCursor::previous(qsizetype offset)
{
    if (offset <= 0)
        return 0;
    if (offset > size())
        offset = size();
    if (!m_state->iterator)
        return m_state->alias.moveIndex32(int32_t(offset), -1);
    const int32_t position = m_state->iterator->preceding(int32_t(offset));
    return position == icu::BreakIterator::DONE ? 0 : position;
}

qsizetype GraphemeCursor::advance(qsizetype offset, qsizetype count, qsizetype* moved)
{
    qsizetype n = 0;
    while (n < count && offset < size()) {
        offset = next(offset);
        ++n;
    }
    if (moved)
        *moved = n;
    return offset;
}

qsizetype GraphemeCursor::retreat(qsizetype offset, qsizetype count, qsizetype* moved)
{
    qsizetype n = 0;
    while (n < count && offset > 0) {
        offset = previous(offset);
        ++n;
    }
    if (moved)
        *moved = n;
    return offset;
}

qsizetype GraphemeCursor::floor(qsizetype offset)
{
    if (offset <= 0)
        return 0;
    if (offset >= size())
        return size();
    if (m_state->iterator && m_state->iterator->isBoundary(int32_t(offset)))
        return offset;
    if (!m_state->iterator && !(m_text.at(offset).isLowSurrogate() && m_text.at(offset - 1).isHighSurrogate()))
        return offset;
    return previous(offset);
}

qsizetype GraphemeCursor::ceiling(qsizetype offset)
{
    const qsizetype start = floor(offset);
    return start == offset ? offset : next(start);
}

} // namespace zorvik
