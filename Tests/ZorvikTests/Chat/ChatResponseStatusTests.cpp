#include "Chat/ChatResponseStatus.h"
#include "L10n.h"

#include <gtest/gtest.h>

using namespace zorvik;

TEST(ChatResponseStatus, ProgressSentencesFallIntoStagesInBothLanguages)
{
    struct Case {
        const char* key;
        ChatResponseStage stage;
    };
    const Case cases[] = {
        { "Searching your saved history…", ChatResponseStage::searching },
        { "Searching saved activity…", ChatResponseStage::searching },
        { "Searching matching activity…", ChatResponseStage::searching },
        { "Checking retrieved evidence…", ChatResponseStage::reading },
        { "Reading the activity timeline…", ChatResponseStage::reading },
        { "Reading activity details…", ChatResponseStage::reading },
        { "Writing an answer with source links…", ChatResponseStage::writing },
    };
    for (const AppLanguage language : { AppLanguage(AppLanguage::english), AppLanguage(AppLanguage::simplifiedChinese) }) {
        for (const Case& c : cases) {
            const QString sentence = L10n::text(QString::fromUtf8(c.key), language);
            EXPECT_EQ(ChatResponseStages::stage(sentence, language), c.stage) << c.key;
        }
    }
    // The Chinese sentences really are translated, so the check above is not English twice.
    EXPECT_NE(L10n::text("Reading activity details…", AppLanguage::simplifiedChinese), "Reading activity details…");

    // Near misses are still thinking.
    for (const QString& sentence : { QString(), QStringLiteral("Searching saved activity… "),
                                     QStringLiteral("Searching saved activity..."),
                                     QStringLiteral("searching saved activity…") })
        EXPECT_EQ(ChatResponseStages::stage(sentence, AppLanguage::english), ChatResponseStage::thinking) << sentence.toStdString();
}

TEST(ChatResponseStatus, TheRowCountsWholeSecondsAndLabelsWithTheSentence)
{
    auto clock = std::make_shared<ManualClock>(1000);
    ChatResponseStatus row(QString(), clock->now() + 5, clock);
    EXPECT_EQ(row.elapsedSeconds(), 0);
    EXPECT_EQ(row.accessibleName(), ChatResponseStages::title(ChatResponseStage::thinking));
    EXPECT_EQ(row.objectName(), "chat-progress");

    const QString searching = L10n::tr("Searching saved activity…");
    row.update(searching, 1000);
    clock->advance(61.9);
    EXPECT_EQ(row.elapsedSeconds(), 61);
    EXPECT_EQ(row.elapsedText(), L10n::format("%llds", 61LL));
    EXPECT_EQ(row.stage(), ChatResponseStage::searching);
    EXPECT_EQ(row.toolTip(), searching);
    EXPECT_EQ(row.accessibleName(), searching);

    // A new stage keeps counting from the same start.
    row.update(L10n::tr("Reading activity details…"), 1000);
    EXPECT_EQ(row.stage(), ChatResponseStage::reading);
    EXPECT_EQ(row.elapsedSeconds(), 61);
}
