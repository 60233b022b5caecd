#include "L10n.h"

#include "AppEnvironment.h"
#include "BundleInfo.h"
#include "LanguagePreference.h"
#include "StringTable.h"

#include <QDir>
#include <QFileInfo>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace zorvik {

namespace {

const QString kBundleName = QStringLiteral("Zorvik_ZorvikCore.bundle");
const QString kTableName = QStringLiteral("Localizable.strings");

struct Tables {
    StringTable english;
    StringTable chinese;
};

const Tables& tables()
{
    static const Tables loaded = [] {
        Tables result;
        result.english = StringTable::load(L10n::resourceBundle(AppLanguage::english) + QLatin1Char('/') + kTableName);
        result.chinese
            = StringTable::load(L10n::resourceBundle(AppLanguage::simplifiedChinese) + QLatin1Char('/') + kTableName);
        return result;
    }();
    return loaded;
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

QStringList L10n::bundleSearchPaths(const QString& executableDirectory)
{
    const QDir exe(executableDirectory);
    return {
        // The installed resource folder of the programs.
        QDir::cleanPath(exe.filePath(QStringLiteral("../share/zorvik/") + kBundleName)),
        // A program one level below the shared resources.
        QDir::cleanPath(exe.filePath(QStringLiteral("../Resources/") + kBundleName)),
        // Beside a bare executable.
        QDir::cleanPath(exe.filePath(kBundleName)),
    };
}

QString L10n::resources()
{
    static const QString found = [] {
        for (const QString& path : bundleSearchPaths(BundleInfo::executableDirectory())) {
            if (QFileInfo(path).isDir())
                return path;
        }
        return QString();
    }();
    return found;
}

QString L10n::resourceBundle(AppLanguage language)
{
    const QString bundle = resources();
    if (bundle.isEmpty())
        return bundle;
    const QString wanted = language.rawValue().toLower();
    QString folder = wanted;
    const QStringList localizations
        = QDir(bundle).entryList({ QStringLiteral("*.lproj") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : localizations) {
        const QString name = entry.chopped(6);
        if (name.toLower() == wanted) {
            folder = name;
            break;
        }
    }
    const QString path = bundle + QLatin1Char('/') + folder + QStringLiteral(".lproj");
    return QFileInfo(path).isDir() ? path : bundle;
}

QString L10n::text(const QString& key, AppLanguage language)
{
    const StringTable& table = language == AppLanguage::english ? tables().english : tables().chinese;
    return table.lookup(key).value_or(key);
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
    if (!timeZoneID.isEmpty()) {
        const QByteArray id = timeZoneID.toUtf8();
        formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id.constData())));
    }
    icu::UnicodeString result;
    formatter->format(instant * 1000.0, result);
    return QString(reinterpret_cast<const QChar*>(result.getBuffer()), result.length());
}

} // namespace zorvik
