#include "Redaction/RedactionPattern.h"

#include "Redaction/RedactionError.h"

#include <algorithm>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace zorvik {

namespace {

icu::UnicodeString alias(const QString& text)
{
    // Read-only alias of the QString's buffer: no copy, never written.
    return icu::UnicodeString(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

[[noreturn]] void fail(UErrorCode status)
{
    throw RedactionError(RedactionError::Case::matchingFailed, int(status));
}

std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& input)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_FAILURE(status) || !matcher)
        fail(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
    return matcher;
}

} // namespace

RedactionPattern::RedactionPattern(const QString& pattern)
    : m_source(pattern)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError {};
    const icu::UnicodeString source(reinterpret_cast<const char16_t*>(pattern.utf16()), int32_t(pattern.size()));
    m_pattern.reset(icu::RegexPattern::compile(source, 0, parseError, status));
    if (U_FAILURE(status) || !m_pattern)
        throw RedactionError(RedactionError::Case::patternInvalid,
                             int(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR));
    UErrorCode groupStatus = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> probe(m_pattern->matcher(groupStatus));
    if (U_FAILURE(groupStatus) || !probe)
        throw RedactionError(RedactionError::Case::patternInvalid, int(groupStatus));
    m_groupCount = probe->groupCount();
}

RedactionPattern::~RedactionPattern() = default;

void RedactionPattern::forEachMatch(const QString& text, qsizetype start,
                                    const std::function<bool(const Match&)>& visit) const
{
    forEachMatch(text, start, text.size(), visit);
}

void RedactionPattern::forEachMatch(const QString& text, qsizetype start, qsizetype end,
                                    const std::function<bool(const Match&)>& visit) const
{
    const icu::UnicodeString input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    end = std::clamp<qsizetype>(end, 0, text.size());
    if (start > 0 || end < text.size()) {
        matcher->region(int64_t(std::min(start, end)), int64_t(end), status);
        if (U_FAILURE(status))
            fail(status);
    }
    Match match;
    match.groups.resize(m_groupCount);
    while (true) {
        const bool found = matcher->find(status);
        if (U_FAILURE(status))
            fail(status);
        if (!found)
            return;
        const int32_t begin = matcher->start(status);
        const int32_t end = matcher->end(status);
        if (U_FAILURE(status))
            fail(status);
        match.whole = TextRange { begin, end - begin };
        for (int group = 1; group <= m_groupCount; ++group) {
            const int32_t groupBegin = matcher->start(group, status);
            const int32_t groupEnd = matcher->end(group, status);
            if (U_FAILURE(status))
                fail(status);
            match.groups[group - 1] = groupBegin < 0 ? TextRange { -1, 0 } : TextRange { groupBegin, groupEnd - groupBegin };
        }
        if (!visit(match))
            return;
    }
}

QList<TextRange> RedactionPattern::wholeMatches(const QString& text) const
{
    QList<TextRange> ranges;
    forEachMatch(text, 0, [&](const Match& match) {
        ranges.append(match.whole);
        return true;
    });
    return ranges;
}

bool RedactionPattern::findsIn(const QString& text) const
{
    bool found = false;
    forEachMatch(text, 0, [&](const Match&) {
        found = true;
        return false;
    });
    return found;
}

bool RedactionPattern::matchesAtStart(const QString& text) const
{
    const icu::UnicodeString input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher->lookingAt(status);
    if (U_FAILURE(status))
        fail(status);
    return found;
}

bool RedactionPattern::matchesWhole(const QString& text) const
{
    const icu::UnicodeString input = alias(text);
    std::unique_ptr<icu::RegexMatcher> matcher = makeMatcher(*m_pattern, input);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher->matches(status);
    if (U_FAILURE(status))
        fail(status);
    return found;
}

} // namespace zorvik
