#include "FormatString.h"
#include "L10n.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

const QString kCatalogue = QStringLiteral(ZORVIK_SOURCE_DIR "/Resources/translations/zorvik_zh_Hans.ts");
const QString kEnglishPlurals = QStringLiteral(ZORVIK_SOURCE_DIR "/Resources/translations/zorvik_en.ts");

struct Message {
    QString context;
    QString source;
    QString translation;
    QString type; // empty when finished; "unfinished", "vanished", "obsolete"
    bool hasComment = false;
    bool numerus = false;
    QStringList forms; // the plural forms of a numerus message

    bool inUse() const { return type != QLatin1String("vanished") && type != QLatin1String("obsolete"); }
    bool finished() const
    {
        if (!type.isEmpty())
            return false;
        if (numerus)
            return !forms.isEmpty() && !forms.contains(QString());
        return !translation.isEmpty();
    }
    /// Every text that stands for the key: the translation, or each plural form.
    QStringList texts() const { return numerus ? forms : QStringList { translation }; }
};

QList<Message> readCatalogue(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        // A numerus message is complete at the end of its translation, after its forms.
        if (xml.isEndElement() && xml.name() == QLatin1String("translation") && message.numerus)
            messages.append(message);
        if (!xml.isStartElement())
            continue;
        const QStringView name = xml.name();
        if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message { context, {}, {}, {}, false,
                                xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes") };
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.hasComment = true;
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (!message.numerus) {
                message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                messages.append(message);
            }
        } else if (name == QLatin1String("numerusform")) {
            message.forms.append(xml.readElementText());
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

/// The printf placeholders of a text as position → conversion; positional forms (%2$@) and
/// sequential ones are both numbered from 1.
QMap<int, QString> placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("%(?:%|(?:(\\d+)\\$)?((?:\\.\\d+)?[lzhq]*[@a-zA-Z]))"));
    QMap<int, QString> result;
    int sequential = 0;
    for (const QRegularExpressionMatch& match : pattern.globalMatch(text)) {
        if (match.captured(2).isEmpty())
            continue; // %%
        const int position = match.captured(1).isEmpty() ? ++sequential : match.captured(1).toInt();
        result.insert(position, match.captured(2));
    }
    return result;
}

struct Problems {
    QStringList untranslated;  // used in Sources/ without a finished translation
    QStringList unpluralized;  // used with plural forms in Sources/ without finished English forms
    QStringList placeholders;  // a finished translation whose placeholders differ from its key's
    QStringList misplaced;     // found outside the L10n context, or with a disambiguation
    QStringList unreached;     // finished in the catalogue, but lupdate no longer finds it in Sources/
    QString report() const
    {
        QString text;
        auto section = [&text](const char* title, const QStringList& keys) {
            if (keys.isEmpty())
                return;
            text += QString::fromUtf8(title) + QLatin1Char('\n');
            for (const QString& key : keys)
                text += QStringLiteral("  \"") + key + QStringLiteral("\"\n");
        };
        section("Keys used in Sources/ without a finished Simplified Chinese translation in "
                "Resources/translations/zorvik_zh_Hans.ts (run scripts/update-translations, then translate):",
                untranslated);
        section("Keys of L10n::plural without their finished English forms in "
                "Resources/translations/zorvik_en.ts (run scripts/update-translations, then fill them in):",
                unpluralized);
        section("Translations whose printf placeholders differ from their key's:", placeholders);
        section("Texts that lupdate found outside L10n, with a disambiguation or with plural forms other than the "
                "language's (call L10n, pass an argument right after a format key as a QString, not a string "
                "literal, and give plural forms only through L10n::plural):",
                misplaced);
        section("Finished translations that lupdate no longer finds in Sources/: the next "
                "scripts/update-translations would drop them. Write the key as a plain literal in the call, mark "
                "it with QT_TRANSLATE_NOOP(\"zorvik::L10n\", …) where it is defined, or remove the entry when it "
                "is no longer used:",
                unreached);
        return text;
    }
    bool empty() const
    {
        return untranslated.isEmpty() && unpluralized.isEmpty() && placeholders.isEmpty() && misplaced.isEmpty() && unreached.isEmpty();
    }
};

/// Brings copies of `catalogue` and of the English plural forms up to date with Sources/ exactly
/// as scripts/update-translations does, then checks them.
Problems checkAgainstSources(const QString& catalogue, const QString& plurals = kEnglishPlurals)
{
    Problems problems;
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("zorvik_zh_Hans.ts"));
    const QString pluralsCopy = folder.filePath(QStringLiteral("zorvik_en.ts"));
    if (!QFile::copy(catalogue, copy) || !QFile::copy(plurals, pluralsCopy)) {
        ADD_FAILURE() << "cannot copy " << catalogue.toStdString() << " and " << plurals.toStdString();
        return problems;
    }
    QProcess update;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUPDATE"), QStringLiteral(ZORVIK_LUPDATE));
    update.setProcessEnvironment(environment);
    update.start(QStringLiteral(ZORVIK_SOURCE_DIR "/scripts/update-translations"), { copy, pluralsCopy });
    EXPECT_TRUE(update.waitForFinished(60000));
    EXPECT_EQ(update.exitCode(), 0) << update.readAllStandardError().toStdString();

    const auto check = [&problems](const QString& before, const QString& after, QStringList& untranslated,
                                   qsizetype pluralForms) {
        QSet<QString> finishedBefore;
        for (const Message& message : readCatalogue(before))
            if (message.inUse() && message.finished())
                finishedBefore.insert(message.source);
        for (const Message& message : readCatalogue(after)) {
            if (!message.inUse()) {
                if (finishedBefore.contains(message.source))
                    problems.unreached.append(message.source);
                continue;
            }
            if (message.context != QLatin1String(L10n::context) || message.hasComment
                || (message.numerus && message.forms.size() != pluralForms))
                problems.misplaced.append(message.context + QStringLiteral(": ") + message.source);
            else if (!message.finished())
                untranslated.append(message.source);
            else
                for (const QString& text : message.texts())
                    if (placeholders(message.source) != placeholders(text)) {
                        problems.placeholders.append(message.source);
                        break;
                    }
        }
    };
    // Chinese has one plural form, English two.
    check(catalogue, copy, problems.untranslated, 1);
    check(plurals, pluralsCopy, problems.unpluralized, 2);
    return problems;
}

// Every key the sources use has a finished Chinese translation with the key's placeholders.
TEST(TranslationCatalogue, EveryKeyOfTheSourcesHasAFinishedTranslation)
{
    const Problems problems = checkAgainstSources(kCatalogue);
    EXPECT_TRUE(problems.empty()) << problems.report().toStdString();

    // Keys are only seen by lupdate as plain literals: a wrapped one would silently stay English.
    static const QRegularExpression wrapped(
        QStringLiteral("L10n::(tr|format|text|plural)\\(\\s*((QStringLiteral|QString::fromUtf8|QLatin1String|QString)\\(\\s*\"|u8?\")"));
    QStringList hidden;
    QDirIterator files(QStringLiteral(ZORVIK_SOURCE_DIR "/Sources"), { "*.cpp", "*.h" }, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Whole files: a wrapped key may begin on the line after the call.
        const QString text = QString::fromUtf8(file.readAll());
        for (auto match = wrapped.globalMatch(text); match.hasNext();) {
            const qsizetype at = match.next().capturedStart();
            hidden.append(file.fileName().mid(sizeof(ZORVIK_SOURCE_DIR)) + QLatin1Char(':')
                          + QString::number(text.left(at).count(QLatin1Char('\n')) + 1));
        }
    }
    EXPECT_TRUE(hidden.isEmpty()) << "write the key as a plain string literal (or mark it with QT_TRANSLATE_NOOP): "
                                  << hidden.join(QStringLiteral(", ")).toStdString();
}

// The check names the keys it finds wanting: a removed Chinese entry, a changed placeholder and a
// missing English plural form.
TEST(TranslationCatalogue, CheckNamesAMissingTranslationAndADifferentPlaceholder)
{
    QFile file(kCatalogue);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(file.readAll());
    const QString removed = QStringLiteral("        <source>Saved moment</source>\n"
                                           "        <translation>保存的时刻</translation>\n");
    const QString changed = QStringLiteral("<translation>不支持活动数据库版本 %d。</translation>");
    ASSERT_TRUE(text.contains(removed) && text.contains(changed));
    text.remove(text.lastIndexOf(QStringLiteral("<message>"), text.indexOf(removed)),
                removed.size() + QStringLiteral("<message>\n").size() + QStringLiteral("    </message>\n").size());
    text.replace(changed, QStringLiteral("<translation>不支持活动数据库版本 %@。</translation>"));
    QTemporaryDir folder;
    QFile broken(folder.filePath(QStringLiteral("broken.ts")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(text.toUtf8());
    broken.close();

    const Problems problems = checkAgainstSources(broken.fileName());
    EXPECT_EQ(problems.untranslated, QStringList { "Saved moment" });
    EXPECT_EQ(problems.placeholders, QStringList { "Activity database version %d is not supported." });
    EXPECT_TRUE(problems.misplaced.isEmpty());
    EXPECT_TRUE(problems.report().contains(QStringLiteral("\"Saved moment\"")));

    // An English plural form left empty is named too.
    QFile plurals(kEnglishPlurals);
    ASSERT_TRUE(plurals.open(QIODevice::ReadOnly));
    QString forms = QString::fromUtf8(plurals.readAll());
    ASSERT_TRUE(forms.contains(QStringLiteral("<numerusform>%d match</numerusform>")));
    forms.replace(QStringLiteral("<numerusform>%d match</numerusform>"), QStringLiteral("<numerusform></numerusform>"));
    QFile brokenPlurals(folder.filePath(QStringLiteral("plurals.ts")));
    ASSERT_TRUE(brokenPlurals.open(QIODevice::WriteOnly));
    brokenPlurals.write(forms.toUtf8());
    brokenPlurals.close();
    const Problems pluralProblems = checkAgainstSources(kCatalogue, brokenPlurals.fileName());
    EXPECT_EQ(pluralProblems.unpluralized, QStringList { "%d matches" });
    EXPECT_TRUE(pluralProblems.untranslated.isEmpty());
}

// The compiled catalogue inside the library answers every finished entry exactly.
TEST(TranslationCatalogue, EveryFinishedTranslationIsWhatTheLookupReturns)
{
    const QList<Message> messages = readCatalogue(kCatalogue);
    int finished = 0;
    int plurals = 0;
    const auto filled = [](const QString& form, qint64 count) {
        return FormatString::render(form, QVariantList { QVariant(count) });
    };
    for (const Message& message : messages) {
        if (!message.inUse() || !message.finished())
            continue;
        ++finished;
        if (message.numerus) {
            ++plurals;
            for (const qint64 count : { 0, 1, 2, 5 })
                EXPECT_EQ(L10n::pluralIn(AppLanguage::simplifiedChinese, message.source, count),
                          filled(message.forms.at(0), count));
            continue;
        }
        EXPECT_EQ(L10n::text(message.source, AppLanguage::simplifiedChinese), message.translation);
        EXPECT_EQ(L10n::text(message.source, AppLanguage::english), message.source);
    }
    EXPECT_GT(finished, 0);
    EXPECT_GT(plurals, 0);
    // English: the first form for one, the second for every other count.
    for (const Message& message : readCatalogue(kEnglishPlurals)) {
        if (!message.inUse() || !message.finished() || message.forms.size() != 2)
            continue;
        EXPECT_EQ(L10n::pluralIn(AppLanguage::english, message.source, 1), filled(message.forms.at(0), 1));
        for (const qint64 count : { 0, 2, 21 })
            EXPECT_EQ(L10n::pluralIn(AppLanguage::english, message.source, count), filled(message.forms.at(1), count));
    }
    // Every text that counts with one number reads in the singular for one, in English; Chinese keeps
    // its one form.
    struct Counted {
        const char* key;
        const char* one;
        const char* two;
        const char* chineseOne;
        const char* chineseTwo;
    };
    const Counted counted[] = {
        { "%d matches", "1 match", "2 matches", "1 条匹配", "2 条匹配" },
        { "%d events", "1 event", "2 events", "1 个事件", "2 个事件" },
        { "%d apps", "1 app", "2 apps", "1 个应用", "2 个应用" },
        { "%d moments", "1 moment", "2 moments", "1 个时刻", "2 个时刻" },
        { "%d clips", "1 clip", "2 clips", "1 个片段", "2 个片段" },
        { "%d characters", "1 character", "2 characters", "1 个字符", "2 个字符" },
        { "%d nodes", "1 node", "2 nodes", "1 个节点", "2 个节点" },
        { "%lld source events", "1 source event", "2 source events", "1 个来源事件", "2 个来源事件" },
        { "From the latest %d records", "From the latest 1 record", "From the latest 2 records",
          "来自最近的 1 条记录", "来自最近的 2 条记录" },
        { "Around your day · %d apps", "Around your day · 1 app", "Around your day · 2 apps", "你的一天 · 1 个应用",
          "你的一天 · 2 个应用" },
        { "Counts reflect the latest %d events.", "Counts reflect the latest 1 event.",
          "Counts reflect the latest 2 events.", "计数基于最近 1 个事件。", "计数基于最近 2 个事件。" },
        { "Input activity · %d key presses", "Input activity · 1 key press", "Input activity · 2 key presses",
          "输入活动 · 1 次按键", "输入活动 · 2 次按键" },
        { "Your activity timeline, %d events", "Your activity timeline, 1 event", "Your activity timeline, 2 events",
          "你的活动时间线，1 个事件", "你的活动时间线，2 个事件" },
        { "Your activity timeline, %d summaries", "Your activity timeline, 1 summary",
          "Your activity timeline, 2 summaries", "你的活动时间线，1 条摘要", "你的活动时间线，2 条摘要" },
        { "Preparing a review from %lld saved records…", "Preparing a review from 1 saved record…",
          "Preparing a review from 2 saved records…", "正在根据 1 条保存的记录准备回顾…",
          "正在根据 2 条保存的记录准备回顾…" },
    };
    for (const Counted& c : counted) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromUtf8(c.key);
        EXPECT_EQ(L10n::pluralIn(AppLanguage::english, key, 1), QString::fromUtf8(c.one));
        EXPECT_EQ(L10n::pluralIn(AppLanguage::english, key, 2), QString::fromUtf8(c.two));
        EXPECT_EQ(L10n::pluralIn(AppLanguage::simplifiedChinese, key, 1), QString::fromUtf8(c.chineseOne));
        EXPECT_EQ(L10n::pluralIn(AppLanguage::simplifiedChinese, key, 2), QString::fromUtf8(c.chineseTwo));
    }
    // Placeholders are compared by position, so a translation may reorder them.
    EXPECT_EQ(placeholders(QStringLiteral("%1$@ of %2$d")), placeholders(QStringLiteral("%2$d 中的 %1$@")));
    EXPECT_NE(placeholders(QStringLiteral("%@ of %d")), placeholders(QStringLiteral("%d 中的 %@")));
    EXPECT_EQ(placeholders(QStringLiteral("100%% of %.1f")), placeholders(QStringLiteral("%.1f 的 100%%")));
}

} // namespace
