#pragma once

#include "AppLanguage.h"
#include "Clock.h"
#include "FormatString.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstddef>
#include <optional>
#include <type_traits>

namespace zorvik {

namespace detail {
template <typename T>
QVariant formatArgument(const T& value)
{
    if constexpr (std::is_convertible_v<T, const char*>)
        return QVariant(QString::fromUtf8(value));
    else if constexpr (std::is_convertible_v<T, QString>)
        return QVariant(QString(value));
    else
        return QVariant::fromValue(value);
}
} // namespace detail

/// Localized text, looked up by its English text. The interface language is
/// chosen once per process: ZORVIK_LANGUAGE ("en" or "zh-Hans" exactly), then
/// the "interfaceLanguage" setting, then the system's preferred languages.
///
/// The translations are Resources/translations/zorvik_zh_Hans.ts, compiled into
/// this library. scripts/update-translations collects the keys from the sources:
/// write a key as a string literal in the call (`L10n::tr("Saved moment")`,
/// `L10n::format("Open %@", name)`), and mark a key that reaches L10n through
/// a variable where it is written: `QT_TRANSLATE_NOOP("zorvik::L10n", "Saved moment")`.
/// A string literal right after the key of `format` would be read as a
/// disambiguation: pass such an argument as a QString.
class L10n {
public:
    enum class DateStyle { none, shortStyle, mediumStyle, longStyle, fullStyle };

    static QString tr(const QString& key);
    static QString text(const QString& key, AppLanguage language);

    /// The localized format for `key`, filled with the arguments in order.
    static QString formatList(const QString& key, const QVariantList& arguments);
    template <typename... Args>
    static QString format(const QString& key, const Args&... arguments)
    {
        return formatList(key, QVariantList { detail::formatArgument(arguments)... });
    }
    /// As `format`, in an explicitly given language.
    static QString formatIn(AppLanguage language, const QString& key, const QVariantList& arguments);

    /// The localized format for `key` in its plural form for `count`, filled
    /// with `count`: `L10n::plural("%d matches", nullptr, count)` gives "1 match"
    /// and "2 matches". The key is the English text's form for many; the
    /// catalogues hold the forms of each language (Resources/translations/
    /// zorvik_en.ts the English ones). The `nullptr` stands where a translation
    /// call takes its disambiguation, so that scripts/update-translations
    /// collects the key as one with plural forms.
    static QString plural(const QString& key, std::nullptr_t, qint64 count);
    /// As `plural`, in an explicitly given language.
    static QString pluralIn(AppLanguage language, const QString& key, qint64 count);

    /// CLDR date and time formats of the interface locale in the given time
    /// zone (the system zone when empty). Times of day are on the 24-hour clock
    /// with two-digit hours in every language ("09:05", "13:49:13"), as the
    /// timeline writes them, so every screen shows a time the same way.
    static QString date(Instant instant, DateStyle dateStyle, DateStyle timeStyle,
                        const QString& timeZoneID = QString());
    static QString date(Instant instant, DateStyle dateStyle, DateStyle timeStyle, AppLanguage language,
                        const QString& timeZoneID = QString());

    static AppLanguage language();
    static QString locale();

    /// The translation context of every key in the catalogue.
    static constexpr const char* context = "zorvik::L10n";

    /// The language rule without process state, for tests and tools.
    static AppLanguage resolveLanguage(const std::optional<QString>& environmentValue,
                                       const std::optional<QString>& storedSetting,
                                       const QStringList& preferredLanguages);
    /// The system's preferred languages: LANGUAGE (colon-separated), then
    /// LC_ALL, LC_MESSAGES and LANG, without encodings and modifiers.
    static QStringList systemPreferredLanguages();
};

} // namespace zorvik
