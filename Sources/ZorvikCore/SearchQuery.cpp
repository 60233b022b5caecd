#include "SearchQuery.h"

#include "GraphemeCursor.h"
#include "Graphemes.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace zorvik {

namespace {

struct Normalizers {
    const icu::Normalizer2* nfkc = nullptr;
    const icu::Normalizer2* nfd = nullptr;
    const icu::Normalizer2* nfc = nullptr;
};

const Normalizers& normalizers()
{
    // ICU hands out process-wide singletons; fetch them once.
    static const Normalizers instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        Normalizers result;
        result.nfkc = icu::Normalizer2::getNFKCInstance(status);
        result.nfd = icu::Normalizer2::getNFDInstance(status);
        result.nfc = icu::Normalizer2::getNFCInstance(status);
        if (U_FAILURE(status))
            result = Normalizers();
        return result;
    }();
    return instance;
}

bool isWhiteSpace(QStringView cluster)
{
    if (cluster.isEmpty())
        return false;
    const char32_t first = cluster.size() > 1 && cluster.at(0).isHighSurrogate() && cluster.at(1).isLowSurrogate()
        ? QChar::surrogateToUcs4(cluster.at(0), cluster.at(1))
        : cluster.at(0).unicode();
    return u_isUWhiteSpace(UChar32(first));
}

} // namespace

QString SearchQuery::fold(const QString& text)
{
    if (text.isEmpty())
        return text;
    const Normalizers& n = normalizers();
    if (!n.nfkc || !n.nfd || !n.nfc)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source(false, reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    icu::UnicodeString value = n.nfkc->normalize(source, status);
    value.foldCase(U_FOLD_CASE_DEFAULT);
    value = n.nfd->normalize(value, status);
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < value.length();) {
        const UChar32 c = value.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    value = n.nfc->normalize(stripped, status);
    if (U_FAILURE(status))
        return text;
    return QString(reinterpret_cast<const QChar*>(value.getBuffer()), value.length());
}

std::optional<SearchQuery> SearchQuery::parse(const QString& text)
{
    QStringList terms;
    QString token;
    bool quoted = false;
    const auto endToken = [&] {
        const QString folded = fold(Graphemes::trimmed(token));
        token.clear();
        if (!folded.isEmpty() && !terms.contains(folded))
            terms.append(folded);
    };

    GraphemeCursor cursor(text);
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = cursor.next(start);
        const QStringView cluster = QStringView(text).mid(start, end - start);
        start = end;
        if (cluster == u"\"") {
            endToken();
            quoted = !quoted;
        } else if (isWhiteSpace(cluster)) {
            if (!quoted)
                endToken();
            else if (!token.isEmpty() && !token.endsWith(QLatin1Char(' ')))
                token.append(QLatin1Char(' '));
        } else {
            token.append(cluster);
        }
    }
    endToken();

    if (terms.isEmpty())
        return std::nullopt;
    if (terms.size() > maximumTerms)
        terms.resize(maximumTerms);
    return SearchQuery(std::move(terms));
}

bool SearchQuery::matches(const SearchText& text, bool includingCaptured) const
{
    for (const QString& term : m_terms) {
        if (text.metadata().contains(term))
            continue;
        if (includingCaptured && text.captured().contains(term))
            continue;
        return false;
    }
    return true;
}

} // namespace zorvik
