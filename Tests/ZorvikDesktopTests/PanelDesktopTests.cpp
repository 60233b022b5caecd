// The panel of the running Zorvik program, used with the pointer and the keys
// as a user does: a click on a part of it that is no control leaves the
// keyboard with the text field, and the main menu's edit items act on it.

#include "DesktopSession.h"
#include "RunningApp.h"

#include "Recording/ActivityService.h"

#include "UserDefaults.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

using namespace zorvik;
using zorvik::test::boxOf;
using zorvik::test::Element;
using zorvik::test::FocusWatch;
using zorvik::test::RunningApp;
using zorvik::test::textOf;
using zorvik::test::waitUntil;
using zorvik::test::xdotool;

void click(QPoint at, const char* button = "1")
{
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", button });
}

void type(const QString& text) { xdotool({ "type", "--delay", "20", text }); }

/// Opens the main menu with a right-click at `at` and chooses its item
/// `item` with the keys, as the keyboard reaches it (disabled items are passed over).
::testing::AssertionResult chooseFromMainMenu(QPoint at, const QString& item)
{
    FocusWatch focus;
    click(at, "3");
    const bool reached = waitUntil(
        [&] {
            xdotool({ "key", "Down" });
            return waitUntil([&] { return focus.focusedName() == item; }, 400);
        },
        10000);
    if (!reached)
        return ::testing::AssertionFailure() << "the keys never reached \"" << item.toStdString()
                                             << "\"; the last item was \"" << focus.focusedName().toStdString()
                                             << "\"";
    xdotool({ "key", "Return" });
    return ::testing::AssertionSuccess();
}

class PanelDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(atspi_init(), 0);
        UserDefaults defaults = home.onboarded();
        defaults.setBool(QString::fromLatin1(ActivityService::recordingEnabledKey), false);
    }

    zorvik::test::AppHome home;
};

} // namespace

TEST_F(PanelDesktop, AClickOnTheConversationLeavesTheKeysAndTheEditItemsWithTheComposer)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTab(QStringLiteral("Chat")));
    std::optional<Element> composer;
    ASSERT_TRUE(waitUntil([&] { return (composer = app.find(QStringLiteral("Message to AI"))).has_value(); }));
    std::optional<Element> conversation = app.find(QStringLiteral("Conversation"));
    ASSERT_TRUE(conversation.has_value()) << app.names().join(QStringLiteral(", ")).toStdString();
    // Below the cards, above the composer: the conversation's empty space.
    const QRect transcript = boxOf(*conversation);
    const QPoint empty(transcript.center().x(), transcript.bottom() - 12);

    click(boxOf(*composer).center());
    type(QStringLiteral("alpha"));
    ASSERT_TRUE(waitUntil([&] { return textOf(*composer) == QLatin1String("alpha"); }))
        << "the field holds \"" << textOf(*composer).toStdString() << "\"";

    // A click on the empty conversation, and the typing goes on in the field.
    click(empty);
    type(QStringLiteral("beta"));
    EXPECT_TRUE(waitUntil([&] { return textOf(*composer) == QLatin1String("alphabeta"); }))
        << "after a click on the conversation the field holds \"" << textOf(*composer).toStdString() << "\"";

    // Its text selected, another click there, and the main menu's Cut takes it.
    xdotool({ "key", "ctrl+a" });
    click(empty);
    ASSERT_TRUE(chooseFromMainMenu(empty, QStringLiteral("Cut")));
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == QLatin1String("alphabeta"); }))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";
    EXPECT_TRUE(waitUntil([&] { return textOf(*composer).isEmpty(); }))
        << "the field still holds \"" << textOf(*composer).toStdString() << "\"";
    xdotool({ "mousemove", "960", "540" });
}
