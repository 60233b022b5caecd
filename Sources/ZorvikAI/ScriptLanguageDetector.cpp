#include "ScriptLanguageDetector.h"

#include <QRegularExpression>
#include <QSet>

#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <memory>
#include <mutex>

namespace zorvik {

namespace {

/// A text of Latin letters alone needs this many letters to be judged.
constexpr int minimumLatinLetters = 2;
/// Share of Latin letters outside the English alphabet above which a text is not English.
constexpr double foreignLetterShare = 0.03;
/// From this many Latin words on, an English text holds at least one function word.
constexpr int functionWordThreshold = 8;

const QSet<QString>& englishFunctionWords()
{
    static const QSet<QString> words {
        "a",     "about", "after", "all",   "an",    "and",   "any",   "are",   "as",    "at",    "be",
        "before", "but",  "by",    "can",   "do",    "does",  "each",  "every", "for",   "from",  "has",
        "have",  "how",   "if",    "in",    "into",  "is",    "it",    "its",   "may",   "more",  "new",
        "no",    "not",   "of",    "on",    "one",   "only",  "or",    "other", "out",   "over",  "should",
        "so",    "than",  "that",  "the",   "their", "them",  "then",  "there", "these", "they",  "this",
        "those", "through", "to",  "up",    "use",   "was",   "we",    "were",  "what",  "when",  "where",
        "which", "while", "who",   "why",   "will",  "with",  "without", "would", "you",  "your",
    };
    return words;
}

/// ICU's standard exemplar letters of English, lower case.
const USet* englishLetters()
{
    static const USet* letters = [] {
        UErrorCode status = U_ZERO_ERROR;
        USet* set = uset_openEmpty();
        ULocaleData* data = ulocdata_open("en", &status);
        if (U_SUCCESS(status))
            ulocdata_getExemplarSet(data, set, 0, ULOCDATA_ES_STANDARD, &status);
        if (data)
            ulocdata_close(data);
        if (U_FAILURE(status) || uset_isEmpty(set))
            uset_addRange(set, 'a', 'z');
        uset_freeze(set);
        return set;
    }();
    return letters;
}

/// Counts Han characters that one of ICU's Chinese transforms changes.
class ChineseVariants {
public:
    static ChineseVariants& shared()
    {
        static ChineseVariants variants;
        return variants;
    }

    /// True when the text reads as Traditional rather than Simplified Chinese.
    bool isTraditional(const QString& han)
    {
        std::lock_guard guard(m_lock);
        if (!m_toSimplified || !m_toTraditional)
            return false;
        const icu::UnicodeString original(reinterpret_cast<const char16_t*>(han.utf16()), int32_t(han.size()));
        icu::UnicodeString simplified = original;
        m_toSimplified->transliterate(simplified);
        icu::UnicodeString traditional = original;
        m_toTraditional->transliterate(traditional);
        return changed(original, simplified) > changed(original, traditional);
    }

private:
    ChineseVariants()
    {
        UErrorCode status = U_ZERO_ERROR;
        m_toSimplified.reset(icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_toSimplified.reset();
        status = U_ZERO_ERROR;
        m_toTraditional.reset(icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            m_toTraditional.reset();
    }

    static int changed(const icu::UnicodeString& a, const icu::UnicodeString& b)
    {
        // Both transforms map one character to one character; compare position by position.
        int count = 0;
        const int32_t length = std::min(a.length(), b.length());
        for (int32_t i = 0; i < length; ++i)
            count += a.charAt(i) != b.charAt(i) ? 1 : 0;
        return count + std::abs(a.length() - b.length());
    }

    std::mutex m_lock;
    std::unique_ptr<icu::Transliterator> m_toSimplified;
    std::unique_ptr<icu::Transliterator> m_toTraditional;
};

/// Placeholders, marks, URLs, e-mail addresses and paths name things; they say nothing of the language.
QString withoutNames(const QString& text)
{
    static const QRegularExpression names(QStringLiteral(
        R"(\{\{[^{}]*\}\}|\[REDACTED:[^\]]*\]|[A-Za-z][A-Za-z0-9+.-]*://\S+|\S+@\S+\.\S+|(?:~|\.{0,2})/\S+)"));
    return QString(text).replace(names, QStringLiteral(" "));
}

} // namespace

QString ScriptLanguageDetector::dominantLanguage(const QString& text) const
{
    const QString cleaned = withoutNames(text);
    int han = 0;
    int kana = 0;
    int hangul = 0;
    int latinLetters = 0;
    int foreignLatinLetters = 0;
    int otherLetters = 0;
    QString hanText;
    QStringList latinWords;
    QString word;
    const auto endWord = [&] {
        if (!word.isEmpty())
            latinWords.append(word);
        word.clear();
    };
    for (qsizetype i = 0; i < cleaned.size();) {
        const char32_t point = cleaned.at(i).isHighSurrogate() && i + 1 < cleaned.size()
            ? QChar::surrogateToUcs4(cleaned.at(i), cleaned.at(i + 1))
            : char32_t(cleaned.at(i).unicode());
        i += point > 0xFFFF ? 2 : 1;
        UErrorCode status = U_ZERO_ERROR;
        const UScriptCode script = uscript_getScript(UChar32(point), &status);
        if (U_FAILURE(status) || !u_isalpha(UChar32(point))) {
            // An apostrophe inside a word ("don't") keeps the word whole.
            if (point != U'\'' && point != U'\u2019')
                endWord();
            continue;
        }
        switch (script) {
        case USCRIPT_LATIN: {
            ++latinLetters;
            if (!uset_contains(englishLetters(), u_tolower(UChar32(point))))
                ++foreignLatinLetters;
            word += QString::fromUcs4(&point, 1).toLower();
            continue;
        }
        case USCRIPT_HAN:
            ++han;
            hanText += QString::fromUcs4(&point, 1);
            break;
        case USCRIPT_HIRAGANA:
        case USCRIPT_KATAKANA:
        case USCRIPT_KATAKANA_OR_HIRAGANA:
            ++kana;
            break;
        case USCRIPT_HANGUL:
            ++hangul;
            break;
        default:
            ++otherLetters;
            break;
        }
        endWord();
    }
    endWord();

    const int latinUnits = int(latinWords.size());
    const int cjkUnits = han + kana + hangul;
    if (cjkUnits == 0 && otherLetters == 0 && latinLetters < minimumLatinLetters)
        return {};
    if (otherLetters > cjkUnits && otherLetters > latinLetters)
        return QStringLiteral("und");
    if (cjkUnits > 0 && cjkUnits >= latinUnits) {
        if (hangul > han + kana)
            return QStringLiteral("ko");
        // Japanese writes its grammar in kana; a Chinese text has none.
        if (kana > 0 && kana * 10 >= cjkUnits)
            return QStringLiteral("ja");
        if (hangul > 0)
            return QStringLiteral("ko");
        return ChineseVariants::shared().isTraditional(hanText) ? QStringLiteral("zh-Hant")
                                                                : QStringLiteral("zh-Hans");
    }
    if (latinUnits == 0)
        return {};
    if (double(foreignLatinLetters) > foreignLetterShare * double(latinLetters))
        return QStringLiteral("und-Latn");
    if (latinUnits >= functionWordThreshold) {
        const QSet<QString>& words = englishFunctionWords();
        const bool anyFunctionWord
            = std::any_of(latinWords.cbegin(), latinWords.cend(), [&](const QString& w) { return words.contains(w); });
        if (!anyFunctionWord)
            return QStringLiteral("und-Latn");
    }
    return QStringLiteral("en");
}

} // namespace zorvik
