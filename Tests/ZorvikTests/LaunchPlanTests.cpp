#include "App/LaunchPlan.h"
#include "App/SnapshotState.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

LaunchOptions options(std::initializer_list<const char*> arguments)
{
    QStringList list { QStringLiteral("/usr/bin/Zorvik") };
    for (const char* argument : arguments)
        list.append(QString::fromUtf8(argument));
    return LaunchOptions(list);
}

} // namespace

TEST(LaunchOptions, ValueIsTheArgumentAfterTheFirstOccurrence)
{
    EXPECT_EQ(options({ "--snapshot", "a.png", "--snapshot", "b.png" }).argument(LaunchOptions::snapshot),
              std::optional<QString>(QStringLiteral("a.png")));
    EXPECT_EQ(options({ "--live", "--snapshot" }).argument(LaunchOptions::snapshot), std::nullopt);
    // The program path is never an option, even when it looks like one.
    EXPECT_FALSE(LaunchOptions({ QStringLiteral("--demo") }).contains(LaunchOptions::demo));
    // Options are whole arguments.
    EXPECT_FALSE(options({ "--demo=1", "--shows" }).contains(LaunchOptions::demo));
    EXPECT_FALSE(options({ "--demo=1", "--shows" }).contains(LaunchOptions::show));
}

TEST(LaunchOptions, ASnapshotWithoutAPathOrWithAnUnknownStateIsACommandLineError)
{
    struct Case {
        std::initializer_list<const char*> arguments;
        bool refused;
    };
    const Case cases[] = {
        { {}, false },
        { { "--demo", "--show" }, false },
        { { "--snapshot", "out.png" }, false },
        { { "--snapshot", "out.png", "--live" }, false },
        { { "--snapshot" }, true },
        { { "--live", "--snapshot" }, true },
        { { "--snapshot", "--live" }, true },
        { { "--snapshot", "" }, true },
        // The state alone names no picture to write, and asks for none.
        { { "--snapshot-state", "timeline" }, false },
        { { "--snapshot", "out.png", "--snapshot-state", "onboarding-model" }, false },
        { { "--snapshot", "out.png", "--snapshot-state", "anything" }, true },
        { { "--snapshot", "out.png", "--snapshot-state", "onboarding-intro" }, true },
        { { "--snapshot", "out.png", "--snapshot-state" }, true },
        { { "--snapshot", "out.png", "--snapshot-state", "--live" }, true },
    };
    for (const Case& c : cases) {
        const LaunchOptions launch = options(c.arguments);
        SCOPED_TRACE(launch.arguments().join(' ').toStdString());
        EXPECT_EQ(launch.problem().has_value(), c.refused);
    }
    // The line names the state given and every known one.
    const std::optional<QString> unknown = options({ "--snapshot", "out.png", "--snapshot-state", "Timeline" }).problem();
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->contains(QStringLiteral("\"Timeline\""))) << unknown->toStdString();
    for (const QString& name : SnapshotState::knownNames())
        EXPECT_TRUE(unknown->contains(name)) << name.toStdString();
}

TEST(LaunchPlan, DecidesEachLaunchFromTheCommandLineAndTwoSettings)
{
    using Opening = LaunchPlan::Opening;
    struct Case {
        std::initializer_list<const char*> arguments;
        int onboardingVersion;
        bool hasShownPanel;
        bool singleInstance;
        bool preview;
        bool background;
        bool snapshot;
        Opening opening;
        bool marksShown;
    };
    const Case cases[] = {
        // First launch ever: onboarding opens, no panel yet.
        { {}, 0, false, true, false, true, false, Opening::onboarding, false },
        // Onboarding done, panel never shown: the panel opens once and is remembered.
        { {}, 2, false, true, false, true, false, Opening::panel, true },
        // Both done: nothing opens; --show and --preview open the panel.
        { {}, 2, true, true, false, true, false, Opening::nothing, false },
        { { "--show" }, 2, true, true, false, true, false, Opening::panel, true },
        { { "--preview" }, 2, true, true, false, true, false, Opening::panel, true },
        // --demo: preview, no hand-over, the panel even when onboarding is due, nothing written.
        { { "--demo" }, 0, false, false, true, false, false, Opening::panel, false },
        { { "--demo" }, 2, true, false, true, false, false, Opening::panel, false },
        { { "--demo", "--onboarding" }, 2, true, false, true, false, false, Opening::panel, false },
        // --onboarding reopens the window after it was completed.
        { { "--onboarding" }, 2, true, true, false, true, false, Opening::onboarding, false },
        // A snapshot opens nothing else; --live renders real history but starts no background work.
        { { "--snapshot", "out.png" }, 0, false, false, true, false, true, Opening::nothing, false },
        { { "--snapshot", "out.png", "--live" }, 2, true, false, false, false, true, Opening::nothing, false },
        // --snapshot with no path is no snapshot, yet still a preview launch without hand-over.
        { { "--snapshot" }, 2, true, false, true, false, false, Opening::nothing, false },
        // --snapshot-state alone changes nothing.
        { { "--snapshot-state", "timeline" }, 2, true, true, false, true, false, Opening::nothing, false },
    };
    for (const Case& row : cases) {
        const LaunchOptions launch = options(row.arguments);
        const LaunchPlan plan = LaunchPlan::make(launch, row.onboardingVersion, row.hasShownPanel);
        SCOPED_TRACE(launch.arguments().join(QLatin1Char(' ')).toStdString());
        EXPECT_FALSE(plan.printsCaptureStatus);
        EXPECT_EQ(plan.usesSingleInstance, row.singleInstance);
        EXPECT_EQ(plan.isPreview, row.preview);
        EXPECT_EQ(plan.startsBackgroundWork, row.background);
        EXPECT_EQ(plan.snapshotPath.has_value(), row.snapshot);
        EXPECT_EQ(plan.opening, row.opening);
        EXPECT_EQ(plan.marksInitialPanelShown, row.marksShown);
    }
}

TEST(LaunchPlan, CaptureStatusStartsNothingElse)
{
    const LaunchPlan plan = LaunchPlan::make(options({ "--demo", "--capture-status", "--snapshot", "x.png" }), 0, false);
    EXPECT_TRUE(plan.printsCaptureStatus);
    EXPECT_FALSE(plan.usesSingleInstance);
    EXPECT_FALSE(plan.startsBackgroundWork);
    EXPECT_FALSE(plan.snapshotPath);
    EXPECT_EQ(plan.opening, LaunchPlan::Opening::nothing);
}

TEST(LaunchPlan, SnapshotCarriesItsStateOnlyWithAPath)
{
    const LaunchPlan plan =
        LaunchPlan::make(options({ "--snapshot-state", "yesterday", "--snapshot", "~/x.png" }), 2, true);
    EXPECT_EQ(plan.snapshotPath, std::optional<QString>(QStringLiteral("~/x.png")));
    EXPECT_EQ(plan.snapshotState, std::optional<QString>(QStringLiteral("yesterday")));
}

TEST(SnapshotState, EveryKnownNameRendersAScreenAndNoOtherNameIsOne)
{
    using Screen = SnapshotState::Screen;
    const std::pair<const char*, std::optional<Screen>> cases[] = {
        { "chat", Screen::chat },           { "chat-expanded", Screen::chat },   { "ai-review", Screen::chat },
        { "planned", Screen::chat },        { "overview", Screen::chat },        { "ai-settings", Screen::aiSettings },
        { "settings", Screen::settings },   { "capture-settings", Screen::settings },
        { "settings-end", Screen::settingsEnd }, { "diagnostics", Screen::diagnostics },
        { "timeline", Screen::timeline },   { "yesterday", Screen::yesterday },
        { "onboarding-model", Screen::onboarding }, { "onboarding-screenRecording", Screen::onboarding },
        // Not a state.
        { "onboarding-intro", std::nullopt }, { "onboarding-Model", std::nullopt }, { "Timeline", std::nullopt },
        { "anything", std::nullopt }, { "", std::nullopt },
    };
    for (const auto& [name, screen] : cases) {
        const std::optional<SnapshotState> state = SnapshotState::resolve(QString::fromUtf8(name));
        EXPECT_EQ(state ? std::optional(state->screen) : std::nullopt, screen) << name;
        if (state) {
            EXPECT_EQ(state->step.has_value(), screen == Screen::onboarding) << name;
        }
    }
    EXPECT_EQ(SnapshotState::resolve(QStringLiteral("onboarding-done"))->step, OnboardingStep::done);
    EXPECT_EQ(SnapshotState::resolve(std::nullopt)->screen, Screen::chat);
    // Every name the snapshot script renders is a known one.
    QFile list(QStringLiteral(ZORVIK_SOURCE_DIR "/scripts/snapshot-states.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QString name = QString::fromUtf8(line).trimmed();
        if (!name.isEmpty() && !name.startsWith(u'#')) {
            EXPECT_TRUE(SnapshotState::knownNames().contains(name)) << name.toStdString();
        }
    }
}
