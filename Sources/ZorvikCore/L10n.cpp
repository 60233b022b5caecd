#include "L10n.h"

#include "AppEnvironment.h"
#include "LanguagePreference.h"

#include <QHash>
#include <QTranslator>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <limits>
#include <memory>

// The compiled catalogue lives in this static library; registering it here keeps
// the linker from dropping it from any program.
static void initTranslationResources() { Q_INIT_RESOURCE(zorvik_translations); }

namespace zorvik {

namespace {

// Lookups run on any thread, often for the same few keys: each thread keeps the
// texts it has looked up, so a repeated lookup costs one hash probe. Keys are
// the program's own texts; the bound only guards against a caller passing data.
constexpr qsizetype kCacheLimit = 4096;

const QTranslator& chineseCatalogue()
{
    // Never destroyed: lookups may still run while other statics are torn down.
    static const QTranslator* const catalogue = [] {
        initTranslationResources();
        auto* translator = new QTranslator;
        // Without the catalogue every text stays English; the catalogue tests catch such a build.
        const bool loaded = translator->load(QStringLiteral(":/zorvik/translations/zorvik_zh_Hans.qm"));
        Q_UNUSED(loaded);
        return translator;
    }();
    return *catalogue;
}

const QTranslator& englishPlurals()
{
    // The English texts are the keys; this catalogue holds only their plural forms.
    static const QTranslator* const catalogue = [] {
        initTranslationResources();
        auto* translator = new QTranslator;
        const bool loaded = translator->load(QStringLiteral(":/zorvik/translations/zorvik_en.qm"));
        Q_UNUSED(loaded);
        return translator;
    }();
    return *catalogue;
}

QString chinese(const QString& key)
{
    thread_local QHash<QString, QString> cache;
    const auto cached = cache.constFind(key);
    if (cached != cache.constEnd())
        return *cached;
    QString text = chineseCatalogue().translate(L10n::context, key.toUtf8().constData());
    if (text.isEmpty())
        text = key;
    if (cache.size() >= kCacheLimit)
        cache.clear();
    cache.insert(key, text);
    return text;
}

icu::DateFormat::EStyle icuStyle(L10n::DateStyle style)
{
    switch (style) {
    case L10n::DateStyle::none: return icu::DateFormat::kNone;
    case L10n::DateStyle::shortStyle: return icu::DateFormat::kShort;
    case L10n::DateStyle::mediumStyle: return icu::DateFormat::kMedium;
    case L10n::DateStyle::longStyle: return icu::DateFormat::kLong;
    case L10n::DateStyle::fullStyle: return icu::DateFormat::kFull;
    }
    return icu::DateFormat::kNone;
}

bool isSpace(char16_t c) { return c == u' ' || c == u'\u00A0' || c == u'\u202F'; }

/// `pattern` with its time of day on the 24-hour clock and two-digit hours,
/// the way the timeline writes times ("09:05", "13:49:13"): every hour field
/// becomes "HH" and the day-period field ("PM", "下午") goes with the space
/// beside it. Quoted literals stay as they are.
icu::UnicodeString twentyFourHourPattern(const icu::UnicodeString& pattern)
{
    std::u16string out;
    bool quoted = false;
    bool droppedPeriod = false;
    for (int32_t i = 0; i < pattern.length();) {
        const char16_t c = pattern.charAt(i);
        if (c == u'\'') {
            quoted = !quoted;
            out.push_back(c);
            ++i;
            continue;
        }
        if (quoted) {
            out.push_back(c);
            ++i;
            continue;
        }
        int32_t end = i;
        while (end < pattern.length() && pattern.charAt(end) == c)
            ++end;
        if (c == u'h' || c == u'H' || c == u'k' || c == u'K') {
            out += u"HH";
        } else if (c == u'a' || c == u'b' || c == u'B') {
            // The space before the period goes; one that only followed it goes instead.
            if (!out.empty() && isSpace(out.back()))
                out.pop_back();
            else
                droppedPeriod = true;
        } else if (droppedPeriod && isSpace(c)) {
            end = i + 1;
        } else {
            out.append(end - i, c);
        }
        if (c != u'a' && c != u'b' && c != u'B')
            droppedPeriod = false;
        i = end;
    }
    return icu::UnicodeString(out.data(), int32_t(out.size()));
}

} // namespace

AppLanguage L10n::resolveLanguage(const std::optional<QString>& environmentValue,
                                  const std::optional<QString>& storedSetting, const QStringList& preferredLanguages)
{
    if (environmentValue) {
        if (const std::optional<AppLanguage> forced = AppLanguage::fromRawValue(*environmentValue))
            return *forced;
    }
    if (storedSetting == QStringLiteral("en"))
        return AppLanguage::english;
    if (storedSetting == QStringLiteral("zh-Hans"))
        return AppLanguage::simplifiedChinese;
    return AppLanguage::resolve(preferredLanguages);
}

QStringList L10n::systemPreferredLanguages()
{
    QStringList result;
    auto add = [&result](QString entry) {
        entry = entry.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed();
        if (entry.isEmpty() || entry == QStringLiteral("C") || entry == QStringLiteral("POSIX"))
            return;
        result.append(entry);
    };
    const QString language = QString::fromLocal8Bit(qgetenv("LANGUAGE"));
    // LANGUAGE only counts when a locale is set at all, as with gettext.
    const QString lcAll = QString::fromLocal8Bit(qgetenv("LC_ALL"));
    const QString lcMessages = QString::fromLocal8Bit(qgetenv("LC_MESSAGES"));
    const QString lang = QString::fromLocal8Bit(qgetenv("LANG"));
    if (!language.isEmpty())
        for (const QString& part : language.split(QLatin1Char(':'), Qt::SkipEmptyParts))
            add(part);
    for (const QString& value : { lcAll, lcMessages, lang })
        if (!value.isEmpty())
            add(value);
    return result;
}

AppLanguage L10n::language()
{
    static const AppLanguage resolved = [] {
        std::optional<QString> environment;
        if (qEnvironmentVariableIsSet("ZORVIK_LANGUAGE"))
            environment = QString::fromLocal8Bit(qgetenv("ZORVIK_LANGUAGE"));
        if (environment && AppLanguage::fromRawValue(*environment))
            return *AppLanguage::fromRawValue(*environment);
        const std::optional<QString> stored
            = AppEnvironment::current().defaults().string(LanguagePreference::defaultsKey);
        return resolveLanguage(std::nullopt, stored, systemPreferredLanguages());
    }();
    return resolved;
}

QString L10n::locale() { return language().locale(); }

QString L10n::text(const QString& key, AppLanguage language)
{
    // The keys are the English texts.
    return language == AppLanguage::english ? key : chinese(key);
}

QString L10n::tr(const QString& key) { return text(key, language()); }

QString L10n::formatList(const QString& key, const QVariantList& arguments)
{
    return FormatString::render(tr(key), arguments);
}

QString L10n::formatIn(AppLanguage language, const QString& key, const QVariantList& arguments)
{
    return FormatString::render(text(key, language), arguments);
}

QString L10n::plural(const QString& key, std::nullptr_t, qint64 count)
{
    return pluralIn(language(), key, count);
}

QString L10n::pluralIn(AppLanguage language, const QString& key, qint64 count)
{
    const QTranslator& catalogue = language == AppLanguage::english ? englishPlurals() : chineseCatalogue();
    // The catalogue picks the form by the language's plural rules.
    const int n = int(std::clamp<qint64>(count, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    QString text = catalogue.translate(context, key.toUtf8().constData(), nullptr, n);
    if (text.isEmpty())
        text = key;
    return FormatString::render(text, QVariantList { QVariant(count) });
}

QString L10n::date(Instant instant, DateStyle dateStyle, DateStyle timeStyle, const QString& timeZoneID)
{
    return date(instant, dateStyle, timeStyle, language(), timeZoneID);
}

QString L10n::date(Instant instant, DateStyle dateStyle, DateStyle timeStyle, AppLanguage language,
                   const QString& timeZoneID)
{
    if (dateStyle == DateStyle::none && timeStyle == DateStyle::none)
        return QString();
    const icu::Locale locale = language == AppLanguage::english ? icu::Locale("en") : icu::Locale("zh_Hans");
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), locale));
    if (!formatter)
        return QString();
    if (timeStyle != DateStyle::none) {
        if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(formatter.get())) {
            icu::UnicodeString pattern;
            simple->applyPattern(twentyFourHourPattern(simple->toPattern(pattern)));
        }
    }
    if (!timeZoneID.isEmpty()) {
        const QByteArray id = timeZoneID.toUtf8();
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    }
    icu::UnicodeString result;
    formatter->format(instant * 1000.0, result);
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

} // namespace zorvik
