#include "ActivityServiceTestSupport.h"

#include "AICredentialStoring.h"
#include "AI/AIService.h"
#include "Chat/CompactChatSession.h"
#include "Chat/CompactChatView.h"
#include "Shared/ChatOverviewState.h"
#include "Chat/ZorvikChatHost.h"
#include "Recaps/MorningNoteService.h"
#include "Recaps/TomorrowSuggestionsService.h"
#include "Recaps/TimelineSummaryService.h"
#include "../Fakes/MemoryCredentials.h"

#include <QMap>

namespace zorvik::test {
namespace {

class ChatHostTest : public ActivityServiceTest {
protected:
    void TearDown() override
    {
        host.reset();
        handedIn.reset();
        ai.reset();
    }

    void make(bool preview, bool backgroundWork, QStringList arguments, bool handIn = false)
    {
        makeService(!preview, preview, backgroundWork);
        ai = std::make_unique<AIService>(*service, defaults, std::make_shared<MemoryCredentials>(), log);
        if (handIn) {
            handedIn = std::make_unique<TimelineSummaryService>(*service, *ai, defaults);
            handedIn->start();
        }
        ZorvikChatHost::Dependencies dependencies;
        dependencies.arguments = std::move(arguments);
        host = std::make_unique<ZorvikChatHost>(*service, *ai, calendar.instant(2026, 5, 12, 15, 42), overview,
                                                handedIn.get(), nullptr, ZorvikChatHost::Actions {}, dependencies);
    }

    ChatOverviewState overview;
    std::unique_ptr<AIService> ai;
    std::unique_ptr<TimelineSummaryService> handedIn;
    std::unique_ptr<ZorvikChatHost> host;
};

TEST_F(ChatHostTest, ServicesAreMadeAndStartedOnlyWhereTheyMayWork)
{
    const struct {
        const char* name;
        bool preview;
        bool backgroundWork;
        QStringList arguments;
        bool hasOwnServices;
        bool starts;
    } cases[] = {
        { "the app", false, true, { "Zorvik" }, true, true },
        { "preview", true, true, { "Zorvik", "--demo" }, false, false },
        { "no background work", false, false, { "Zorvik" }, true, false },
        { "a snapshot", false, true, { "Zorvik", "--snapshot", "chat" }, true, false },
        { "an argument that only contains the flag", false, true, { "Zorvik", "--snapshot=chat" }, true, true },
    };
    for (const auto& row : cases) {
        host.reset();
        service.reset();
        make(row.preview, row.backgroundWork, row.arguments);
        EXPECT_EQ(host->isPreview(), row.preview) << row.name;
        EXPECT_EQ(host->summaryService() != nullptr, row.hasOwnServices) << row.name;
        EXPECT_EQ(host->morningNoteService() != nullptr, row.hasOwnServices) << row.name;
        ASSERT_NE(host->view(), nullptr) << row.name;
        EXPECT_EQ(host->session().day(), calendar.instant(2026, 5, 12, 0, 0)) << row.name;

        host->startServices();
        EXPECT_EQ(host->suggestionsService().isStarted(), row.starts) << row.name;
        if (host->summaryService()) {
            EXPECT_EQ(host->summaryService()->isStarted(), row.starts) << row.name;
        }
        // Nothing ever starts the morning note.
        if (host->morningNoteService()) {
            EXPECT_FALSE(host->morningNoteService()->isStarted()) << row.name;
        }
    }
}

TEST_F(ChatHostTest, TheAppsRecapServiceIsUsedAndNotStartedAgain)
{
    make(false, true, { "Zorvik" }, true);
    ASSERT_TRUE(handedIn->isStarted());
    const std::optional<Instant> boundary = handedIn->nextScheduledAt();
    EXPECT_EQ(host->summaryService(), handedIn.get());
    host->startServices();
    EXPECT_EQ(handedIn->nextScheduledAt(), boundary);
    EXPECT_TRUE(host->suggestionsService().isStarted());
}

} // namespace
} // namespace zorvik::test
