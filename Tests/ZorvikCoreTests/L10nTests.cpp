#include "AppEnvironment.h"
#include "FormatString.h"
#include "L10n.h"
#include "LanguagePreference.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const QString kChineseSavedMoment = QStringLiteral("保存的时刻");

struct ProbeResult {
    QString language;
    QStringList lines;
};

// Runs the probe program in a process of its own, as the language is chosen once per process.
ProbeResult runProbe(const QString& home, const std::optional<QString>& forced, const QString& lang,
                     const QStringList& keys = { "Saved moment" })
{
    QProcessEnvironment environment;
    environment.insert("HOME", home);
    environment.insert("LANG", lang);
    if (forced)
        environment.insert("ZORVIK_LANGUAGE", *forced);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZORVIK_BIN_DIR) + "/l10n-probe", keys);
    EXPECT_TRUE(process.waitForFinished(10000));
    QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ProbeResult result;
    if (!lines.isEmpty())
        result.language = lines.takeFirst();
    result.lines = lines;
    return result;
}

TEST(L10n, LanguageIsChosenOncePerProcessInTheDocumentedOrder)
{
    test::TemporaryHome home;
    UserDefaults defaults = AppEnvironment::production().defaults();

    // The environment variable wins, exact spelling only.
    LanguagePreference(LanguagePreference::english).save(defaults);
    ProbeResult forced = runProbe(home.path(), QString("zh-Hans"), "en_US.UTF-8");
    EXPECT_EQ(forced.language, "zh-Hans");
    EXPECT_EQ(forced.lines, QStringList({ kChineseSavedMoment }));
    EXPECT_EQ(runProbe(home.path(), QString("zh-hans"), "zh_CN.UTF-8").language, "en");
    EXPECT_EQ(runProbe(home.path(), QString("fr"), "zh_CN.UTF-8").language, "en");

    // Then the stored setting of the defaults suite.
    LanguagePreference(LanguagePreference::simplifiedChinese).save(defaults);
    EXPECT_EQ(runProbe(home.path(), std::nullopt, "en_US.UTF-8").language, "zh-Hans");

    // Then, for "system" or anything unknown, the system's preferred languages.
    defaults.setString("interfaceLanguage", "klingon");
    EXPECT_EQ(runProbe(home.path(), std::nullopt, "zh_TW.UTF-8").language, "zh-Hans");
    EXPECT_EQ(runProbe(home.path(), std::nullopt, "de_DE.UTF-8").language, "en");

    // A key without a translation comes back as the English key.
    const ProbeResult missing = runProbe(home.path(), QString("zh-Hans"), "C", { "No such text here" });
    EXPECT_EQ(missing.lines, QStringList({ "No such text here" }));
}

TEST(L10n, PreferredLanguagesTest)
{
    struct Case {
        QStringList preferred;
        AppLanguage expected;
    } cases[] = {
        { { "fr-FR", "zh-Hant-TW", "en-US" }, AppLanguage::simplifiedChinese },
        { { "fr-FR", "en_GB", "zh-Hans" }, AppLanguage::english },
        { { "fr", "de" }, AppLanguage::english },
        { {}, AppLanguage::english },
        { { "ZH_cn" }, AppLanguage::simplifiedChinese },
        { { "zhx", "en" }, AppLanguage::english },
    };
    for (const Case& c : cases)
        EXPECT_EQ(AppLanguage::resolve(c.preferred), c.expected) << c.preferred.join(",").toStdString();

    EXPECT_EQ(L10n::resolveLanguage(QString("zh-Hans"), QString("en"), {}), AppLanguage::simplifiedChinese);
    EXPECT_EQ(L10n::resolveLanguage(QString("ZH-HANS"), QString("en"), { "zh" }), AppLanguage::english);
    EXPECT_EQ(L10n::resolveLanguage(std::nullopt, QString("system"), { "zh" }), AppLanguage::simplifiedChinese);
}

TEST(L10n, PreferenceLoadAndSave)
{
    test::TemporaryHome home;
    UserDefaults defaults = AppEnvironment::development().defaults();
    EXPECT_EQ(LanguagePreference::load(defaults), LanguagePreference::system);
    defaults.setString("interfaceLanguage", "fr");
    EXPECT_EQ(LanguagePreference::load(defaults), LanguagePreference::system);
    LanguagePreference(LanguagePreference::simplifiedChinese).save(defaults);
    EXPECT_EQ(defaults.string("interfaceLanguage"), QString("zh-Hans"));
    EXPECT_EQ(LanguagePreference::load(defaults), LanguagePreference::simplifiedChinese);
    EXPECT_EQ(LanguagePreference(LanguagePreference::system).resolve({ "zh-TW" }), AppLanguage::simplifiedChinese);
    EXPECT_EQ(LanguagePreference(LanguagePreference::english).resolve({ "zh-TW" }), AppLanguage::english);
    QStringList raw;
    for (const LanguagePreference p : LanguagePreference::allCases())
        raw << p.rawValue();
    EXPECT_EQ(raw, QStringList({ "system", "en", "zh-Hans" }));
}

TEST(L10n, ExplicitLanguageIgnoresTheInterfaceLanguage)
{
    // The suite runs with ZORVIK_LANGUAGE=en.
    EXPECT_EQ(L10n::language(), AppLanguage::english);
    EXPECT_EQ(L10n::tr("Saved moment"), "Saved moment");
    EXPECT_EQ(L10n::text("Saved moment", AppLanguage::simplifiedChinese), kChineseSavedMoment);
    EXPECT_EQ(L10n::text("Saved moment", AppLanguage::english), "Saved moment");
}

TEST(L10n, FormatsFillPlaceholdersInBothLanguages)
{
    // Formats as translators write them, including reordered positional arguments.
    struct Case {
        QString format;
        QVariantList arguments;
        QString expected;
    } cases[] = {
        { "%d events", { 3 }, "3 events" },
        { "%d 个事件", { 3 }, "3 个事件" },
        { "%1$@ of %2$@", { "page 2", "5" }, "page 2 of 5" },
        { "%2$@ 中的 %1$@", { "第 2 页", "5" }, "5 中的 第 2 页" },
        { "说\n“%@”", { "hi" }, "说\n“hi”" },
        { "已完成 %.1f%%", { 42.25 }, "已完成 42.2%" },
        { "%ld of %lld", { qint64(1), qint64(2) }, "1 of 2" },
        { "%@ and %@", { "a" }, "a and " },
        { "%dh %02dm", { 1, 8 }, "1h 08m" },
        { "%dh %02dm", { 3, 42 }, "3h 42m" },
        { "[%3d|%03d]", { -4, -4 }, "[ -4|-04]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatString::render(c.format, c.arguments), c.expected) << c.format.toStdString();
    EXPECT_EQ(L10n::format("%@ was saved %d times", QString("Note"), 2), "Note was saved 2 times");
    EXPECT_EQ(L10n::formatIn(AppLanguage::simplifiedChinese, "Activity database version %d is not supported.", { 7 }),
              "不支持活动数据库版本 7。");
    EXPECT_EQ(L10n::formatIn(AppLanguage::simplifiedChinese, "%d items", { 5 }), "5 items");
}

TEST(L10n, DatesUseCldrFormatsWithTimesOnTheTwentyFourHourClock)
{
    const Instant evening = 1700000000; // 2023-11-14 22:13:20 UTC
    const Instant morning = 1699953780; // 2023-11-14 09:23:00 UTC
    using S = L10n::DateStyle;
    const AppLanguage en = AppLanguage::english;
    const AppLanguage zh = AppLanguage::simplifiedChinese;
    struct Case {
        Instant instant;
        S dateStyle;
        S timeStyle;
        AppLanguage language;
        const char* expected;
    };
    const Case cases[] = {
        { evening, S::mediumStyle, S::shortStyle, en, "Nov 14, 2023, 22:13" },
        { evening, S::mediumStyle, S::shortStyle, zh, "2023年11月14日 22:13" },
        { morning, S::none, S::shortStyle, en, "09:23" },
        { morning, S::none, S::shortStyle, zh, "09:23" },
        { evening, S::none, S::mediumStyle, en, "22:13:20" },
        { morning, S::mediumStyle, S::mediumStyle, en, "Nov 14, 2023, 09:23:00" },
        { morning, S::mediumStyle, S::mediumStyle, zh, "2023年11月14日 09:23:00" },
        // The source viewer's line: the quoted "at" of the full form stays.
        { evening, S::fullStyle, S::mediumStyle, en, "Tuesday, November 14, 2023 at 22:13:20" },
        { evening, S::fullStyle, S::mediumStyle, zh, "2023年11月14日星期二 22:13:20" },
        { evening, S::shortStyle, S::shortStyle, en, "11/14/23, 22:13" },
        { evening, S::fullStyle, S::none, zh, "2023年11月14日星期二" },
        { evening, S::none, S::none, en, "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(L10n::date(c.instant, c.dateStyle, c.timeStyle, c.language, "UTC"), QString::fromUtf8(c.expected))
            << int(c.dateStyle) << "/" << int(c.timeStyle) << " " << c.language.rawValue().toStdString();
    // Each zone its own clock time.
    EXPECT_EQ(L10n::date(evening, S::fullStyle, S::none, zh, "Asia/Shanghai"), QString::fromUtf8("2023年11月15日星期三"));
    EXPECT_EQ(L10n::date(evening, S::none, S::shortStyle, en, "Asia/Shanghai"), QStringLiteral("06:13"));
}

} // namespace
