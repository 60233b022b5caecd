#include "CloudAIEngine.h"
#include "Prompts/PromptCatalog.h"
#include "ScriptLanguageDetector.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <iostream>

using namespace zorvik;

namespace {

struct Sample {
    QString text;
    QString language;
};

/// Share of samples the detector labels as expected; prints the misses.
double accuracy(const QList<Sample>& samples, const char* corpus)
{
    const ScriptLanguageDetector detector;
    int right = 0;
    for (const Sample& sample : samples) {
        const QString found = detector.dominantLanguage(sample.text);
        if (found == sample.language)
            ++right;
        else
            std::cout << corpus << " miss: [" << sample.language.toStdString() << " read as " << found.toStdString()
                      << "] " << sample.text.left(80).toStdString() << '\n';
    }
    const double share = samples.isEmpty() ? 0 : double(right) / double(samples.size());
    std::cout << corpus << ": " << right << " of " << samples.size() << " (" << share * 100 << "%)\n";
    return share;
}

/// Sentences of the kind skill suggestions hold, in both languages, many naming tools and files.
QList<Sample> writtenSentences()
{
    const QStringList englishTemplates {
        "Collect the notes from %1 and draft the weekly summary.",
        "Open %1, export the report and attach it to the ticket.",
        "Run %1 before every release to catch regressions early.",
        "You repeated the same steps in %1 three times this week.",
        "Check the build log in %1 and fix the failing test.",
        "Rename the files in %1 so that they follow the naming rule.",
        "Copy the figures from %1 into the budget spreadsheet.",
        "Review the pull request in %1 and leave comments on the diff.",
        "Summarize the meeting notes from %1 for the team.",
        "Update the changelog in %1 after merging the branch.",
        "Compare the two drafts in %1 and keep the clearer wording.",
        "Back up the project folder before you clean up %1.",
        "Reply to the customer with the answer you found in %1.",
        "Schedule the deployment once %1 reports a green build.",
        "Write a short checklist so that %1 is set up the same way each time.",
        "Draft the invoice in %1",
        "Archive old threads in %1",
        "Tag each photo in %1 by project",
        "Translate the release notes from %1 into the user's language.",
        "Turn the recurring export from %1 into one command.",
    };
    const QStringList chineseTemplates {
        u"从 %1 收集本周的笔记并起草周报。"_qs,
        u"打开 %1，导出报告并附到工单上。"_qs,
        u"每次发布前运行 %1，尽早发现回归问题。"_qs,
        u"这周你在 %1 里重复了三次同样的步骤。"_qs,
        u"检查 %1 中的构建日志并修复失败的测试。"_qs,
        u"按照命名规则重命名 %1 中的文件。"_qs,
        u"把 %1 里的数据复制到预算表格中。"_qs,
        u"在 %1 中审阅合并请求并在差异上留下评论。"_qs,
        u"为团队总结 %1 里的会议记录。"_qs,
        u"合并分支后更新 %1 中的变更日志。"_qs,
        u"比较 %1 中的两份草稿，保留更清楚的说法。"_qs,
        u"清理 %1 之前先备份项目文件夹。"_qs,
        u"用你在 %1 中找到的答案回复客户。"_qs,
        u"等 %1 显示构建通过后再安排部署。"_qs,
        u"写一份简短的清单，让 %1 每次都以相同方式配置。"_qs,
        u"在 %1 中起草发票"_qs,
        u"归档 %1 中的旧讨论"_qs,
        u"按项目给 %1 里的照片加标签"_qs,
        u"把 %1 的发布说明翻译成用户的语言。"_qs,
        u"把 %1 中反复进行的导出变成一条命令。"_qs,
    };
    const QStringList names {
        "Text Editor", "git rebase", "GNOME Files", "~/Projects/report.md", "Firefox", "LibreOffice Calc",
        "pytest -q", "{{EMAIL_1}}", "https://example.com/board", "Visual Studio Code",
    };
    QList<Sample> samples;
    for (const QString& name : names) {
        for (const QString& sentence : englishTemplates)
            samples.append({ sentence.arg(name), "en" });
        for (const QString& sentence : chineseTemplates)
            samples.append({ sentence.arg(name), "zh-Hans" });
    }
    return samples;
}

/// The English keys and Simplified Chinese texts of the app's own translation table, from four letters or two
/// Chinese characters on (shorter labels such as "OK" name things rather than write a language).
QList<Sample> translationTable()
{
    QFile file(QStringLiteral(ZORVIK_FIXTURES_DIR "/../../Resources/translations/zorvik_zh_Hans.ts"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QXmlStreamReader reader(&file);
    QList<Sample> samples;
    static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{4,}"));
    static const QRegularExpression hanPair(QStringLiteral("\\p{Han}.*\\p{Han}"));
    QString source;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("source")) {
            source = reader.readElementText();
        } else if (reader.name() == QLatin1String("translation")) {
            const QString translation = reader.readElementText();
            if (latinWord.match(source).hasMatch())
                samples.append({ source, "en" });
            if (hanPair.match(translation).hasMatch())
                samples.append({ translation, "zh-Hans" });
        }
    }
    return samples;
}

} // namespace

TEST(ScriptLanguageDetector, namesTheScriptsItTellsApart)
{
    const ScriptLanguageDetector detector;
    const QList<std::pair<QString, QString>> cases {
        { "Draft the weekly report from the notes.", "en" },
        { u"根据本周的笔记起草周报。"_qs, "zh-Hans" },
        { u"根據本週的筆記起草週報，並寄給團隊。"_qs, "zh-Hant" },
        { u"週報を下書きしてください。"_qs, "ja" },
        { u"주간 보고서를 작성하세요."_qs, "ko" },
        { u"Rédigez le résumé hebdomadaire à partir des notes."_qs, "und-Latn" },
        { u"Erstellen Sie den Wochenbericht für das Team und schließen Sie die Datei."_qs, "und-Latn" },
        { "Het rapport wordt elke week door het team bijgewerkt en verstuurd naar klanten", "und-Latn" },
        { u"Составьте недельный отчёт."_qs, "und" },
        { u"用 git rebase 整理提交历史"_qs, "zh-Hans" },
        { u"打开 Visual Studio Code 的设置"_qs, "zh-Hans" },
        { u"Open 设置 in Visual Studio Code and update the path"_qs, "en" },
        { "Send {{EMAIL_1}} the draft", "en" },
        { u"把草稿发给 {{EMAIL_1}}"_qs, "zh-Hans" },
        { "Run tests", "en" },
        { "", "" },
        { "12:30 — 3.5", "" },
        { "x", "" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(detector.dominantLanguage(text), expected) << text.toStdString();
}

TEST(ScriptLanguageDetector, accuracyOnTheAppsOwnTextsAndWrittenSentences)
{
    QList<Sample> prompts;
    for (const AppLanguage language : AppLanguage::allCases()) {
        prompts.append({ PromptCatalog::Cloud::dailyReview(language), "en" });
        prompts.append({ PromptCatalog::Cloud::todos(language), "en" });
        prompts.append({ PromptCatalog::Cloud::translateSkillSuggestion(language), "en" });
        prompts.append({ PromptCatalog::Cloud::timeline(language, 1772344800, 1772348400, 12, true), "en" });
        for (const MorningNoteStyle style : { MorningNoteStyle::gentle, MorningNoteStyle::poetic,
                                              MorningNoteStyle::encouraging })
            prompts.append({ PromptCatalog::Cloud::morningNote(language, style), "en" });
    }
    for (const QString& text : { PromptCatalog::Cloud::repairReviewEvidence, PromptCatalog::Cloud::historyAnswer,
                                 PromptCatalog::Cloud::listActivity, PromptCatalog::Cloud::searchActivity,
                                 PromptCatalog::Cloud::getActivity, PromptCatalog::Cloud::invalidActivityQuery,
                                 PromptCatalog::Cloud::agentContext, PromptCatalog::Cloud::readAgentContext,
                                 PromptCatalog::Cloud::updateAgentContext })
        prompts.append({ text, "en" });
    EXPECT_EQ(accuracy(prompts, "prompt catalog"), 1.0);

    const QList<Sample> sentences = writtenSentences();
    EXPECT_EQ(sentences.size(), 400);
    EXPECT_EQ(accuracy(sentences, "written sentences"), 1.0);

    const QList<Sample> table = translationTable();
    ASSERT_GT(table.size(), 100);
    EXPECT_GE(accuracy(table, "translation table"), 0.98);
}

TEST(ScriptLanguageDetector, suggestionTextNeedsEveryTextInTheLanguage)
{
    TimelineSkillSuggestion suggestion;
    suggestion.description = u"根据本周的笔记起草周报。"_qs;
    suggestion.rationale = u"你又一次手工整理了同样的报告。"_qs;
    EXPECT_TRUE(CloudAIEngine::hasSuggestionText(suggestion, AppLanguage::simplifiedChinese));
    EXPECT_FALSE(CloudAIEngine::hasSuggestionText(suggestion, AppLanguage::english));
    suggestion.steps = { u"收集笔记"_qs, "Write the summary" };
    EXPECT_FALSE(CloudAIEngine::hasSuggestionText(suggestion, AppLanguage::simplifiedChinese));
}
