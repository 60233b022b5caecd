#include "AIError.h"
#include "AppleFoundationModelsEngine.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zorvik;

namespace {

/// A history object the reserved engine must never call.
class UntouchedHistory final : public AIHistoryQuerying {
public:
    int calls = 0;
    QString scopeDescription() override
    {
        ++calls;
        return {};
    }
    AIHistoryPage list(const std::optional<QString>&, const std::optional<QString>&, const std::optional<QString>&,
                       qint64, const CancellationToken&) override
    {
        ++calls;
        return {};
    }
    AIHistoryPage search(const QString&, const std::optional<QString>&, const std::optional<QString>&,
                         const std::optional<QString>&, const std::optional<QString>&, qint64,
                         const CancellationToken&) override
    {
        ++calls;
        return {};
    }
    QList<AIHistoryRecord> get(const QStringList&, const CancellationToken&) override
    {
        ++calls;
        return {};
    }
    QSet<QString> seenEventIDs() override
    {
        ++calls;
        return {};
    }
};

} // namespace

TEST(AppleFoundationModelsEngine, refusesEveryOperationWithoutReportingProgress)
{
    AppleFoundationModelsEngine engine;
    ZorvikAIEngine& asEngine = engine;
    int progressCalls = 0;
    const AIProgress progress = [&](const QString&) { ++progressCalls; };
    const ReviewInput review(1780000000.0, "Europe/Berlin", {}, 0, false, AppLanguage::english);
    TodoSnapshot todos(1);
    TodoToolSession session(todos, {});
    UntouchedHistory history;
    const CancellationToken token;

    const QList<std::pair<const char*, std::function<void()>>> operations {
        { "reconcileTodos", [&] { asEngine.reconcileTodos(review, session, token); } },
        { "morningNote", [&] { asEngine.morningNote(MorningNoteInput(), token); } },
        { "summarizeTimeline",
          [&] {
              asEngine.summarizeTimeline(
                  TimelineNarrativeInput(0, 1800, "Europe/Berlin", {}, 0, false, AppLanguage::english, {}), token);
          } },
        { "review", [&] { asEngine.review(review, progress, token); } },
        { "answer", [&] { asEngine.answer("What did I do?", history, "Europe/Berlin", progress, token); } },
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const AIError& error) {
            EXPECT_EQ(error.errorCase(), AIError::Case::backendUnavailable);
        }
    }
    EXPECT_EQ(progressCalls, 0);
    EXPECT_EQ(history.calls, 0);
    // The session was not used either: it was never listed.
    EXPECT_THROW(session.result(), AIError);
}
