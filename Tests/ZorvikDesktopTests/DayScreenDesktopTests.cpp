// The day screen of the running Zorvik program, reached as a user does: the
// tray item opens the panel, the Timeline tab shows the day, and every press
// goes through the accessibility tree. A recap row's "View details" opens that
// recap's window; the "+" opens the note editor, whose Ctrl+Return saves a
// moment; a right-click on the background, the panel's or the note editor's,
// opens the main menu.

#include "DesktopSession.h"
#include "FakeModelServer.h"
#include "RunningApp.h"

#include "AI/AIService.h"
#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "DiagnosticLog.h"
#include "EventID.h"
#include "KeychainAICredentials.h"
#include "UserDefaults.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

using namespace zorvik;
using zorvik::test::Accessible;
using zorvik::test::Element;
using zorvik::test::FocusWatch;
using zorvik::test::RunningApp;
using zorvik::test::hasState;
using zorvik::test::namesAround;
using zorvik::test::textOf;
using zorvik::test::waitUntil;
using zorvik::test::xdotool;
using zorvik::test::zoneAtNoon;

class DayScreenDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(atspi_init(), 0);
        UserDefaults defaults = home.onboarded();
        // Nothing recorded while the test runs: the history is what the test wrote.
        defaults.setBool(QString::fromLatin1(ActivityService::recordingEnabledKey), false);
        defaults.setBool(QString::fromLatin1(ActivityService::captureAppContentKey), false);
    }

    QString databasePath() const { return home.path() + QStringLiteral("/.local/share/Zorvik/activity.sqlite"); }

    zorvik::test::AppHome home;
};

} // namespace

TEST_F(DayScreenDesktop, ViewDetailsOnARecapRowOpensThatRecapsWindow)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString title = QStringLiteral("Drafted the quarterly report");
    const QString body = QStringLiteral("Wrote the first draft of the quarterly report in Text Editor.");
    const QString first = EventID::make();
    FakeModelServer endpoint;
    {
        // Written before the app starts, by the app's own services over its home.
        UserDefaults defaults(home.settingsPath());
        DiagnosticLog log(home.path() + QStringLiteral("/test-log"), DiagnosticLog::kDefaultMaxFileBytes,
                          DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr,
                          Clock::system());
        ActivityService activity(false, defaults, QUrl::fromLocalFile(databasePath()), log, false,
                                 zorvik::test::historyWritingOnly());
        ASSERT_TRUE(waitUntil([&] { return activity.store() != nullptr; }, 10000));
        // Two switches an hour and a half ago: a finished recap period.
        const Instant at = Clock::system()->now() - 5400;
        const ActivityContext editor { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                                       QStringLiteral("report.md"), std::nullopt };
        activity.store()->append({ .id = first, .occurredAt = at, .kind = ActivityKind::appActivated,
                                   .context = editor, .count = 1 });
        activity.store()->append({ .id = EventID::make(), .occurredAt = at + 240, .kind = ActivityKind::windowChanged,
                                   .context = editor, .count = 1 });

        AIService ai(activity, defaults, std::make_shared<KeychainAICredentials>(AppEnvironment::current().keychainService()),
                     log);
        AIConfiguration configuration = ai.configuration();
        configuration.baseURL = endpoint.baseURL();
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        ai.saveConfiguration(configuration, QStringLiteral("sk-desktop-day-screen"));
        ASSERT_TRUE(waitUntil([&] { return ai.hasAPIKey(ai.configuration()); }, 10000)) << "no key in the keyring";
        activity.shutdown();
    }
    // The recap of that period; any other request of the app (the to-do card)
    // gets the same answer and makes nothing of it.
    const QString narrative = QString::fromUtf8(
        QJsonDocument(QJsonObject { { "title", title },
                                    { "body", body },
                                    { "details", QStringLiteral("Opened report.md and kept writing.") },
                                    { "skillSuggestion", QJsonValue::Null },
                                    { "sourceEventIDs", QJsonArray { first } } })
            .toJson(QJsonDocument::Compact));
    for (int reply = 0; reply < 20; ++reply)
        endpoint.enqueue(FakeReply::completion(narrative));

    RunningApp app(home, zoneAtNoon());
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTimeline());

    // The row shows the model's recap once it is written, with its details action.
    const QString details = QStringLiteral("View details for ") + title;
    ASSERT_TRUE(waitUntil([&] { return app.find(details, ATSPI_ROLE_PUSH_BUTTON).has_value(); }, 30000))
        << app.names().join(QStringLiteral(", ")).toStdString();
    ASSERT_TRUE(app.pressWhenShown(details, ATSPI_ROLE_PUSH_BUTTON));

    // Its window opens with that recap's text.
    ASSERT_TRUE(waitUntil([&] { return app.window(QStringLiteral("Summary details")).has_value(); }))
        << app.names().join(QStringLiteral(", ")).toStdString();
    QString shown;
    EXPECT_TRUE(waitUntil(
        [&] {
            // The window's text area carries the window's name too.
            for (const Element& element : app.elements()) {
                if (element.name != QLatin1String("Summary details") || element.role == ATSPI_ROLE_LABEL)
                    continue;
                shown = textOf(element);
                if (shown.contains(title) && shown.contains(body))
                    return true;
            }
            return false;
        },
        10000))
        << shown.toStdString();
}

TEST_F(DayScreenDesktop, ThePlusOpensTheNoteEditorAndControlReturnSavesTheMoment)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTimeline());
    FocusWatch focus;
    ASSERT_TRUE(app.pressWhenShown(QStringLiteral("Add a note"), ATSPI_ROLE_PUSH_BUTTON));

    // The editor takes the keyboard, under its "Add a note" header.
    ASSERT_TRUE(waitUntil([&] { return focus.focusedName() == QLatin1String("Moment note"); }))
        << "focus went to \"" << focus.focusedName().toStdString() << "\"";
    const Element editor = *focus.focused();
    EXPECT_TRUE(namesAround(editor, 2).contains(QStringLiteral("Add a note")))
        << namesAround(editor, 2).join(QStringLiteral(", ")).toStdString();

    // Return is a new line; Ctrl+Return saves.
    xdotool({ "type", "--delay", "20", "Call the bank" });
    xdotool({ "key", "Return" });
    xdotool({ "type", "--delay", "20", "before noon" });
    ASSERT_TRUE(waitUntil([&] { return textOf(editor) == QLatin1String("Call the bank\nbefore noon"); }))
        << "the editor holds \"" << textOf(editor).toStdString() << "\"";
    xdotool({ "key", "ctrl+Return" });

    std::optional<ActivityEvent> moment;
    EXPECT_TRUE(waitUntil(
        [&] {
            try {
                ActivityStore reader(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readOnly);
                moment = reader.latestEvent(ActivityKind::moment, Clock::system()->now() + 60);
            } catch (...) {
                // Not created yet, or busy: read again.
            }
            return moment.has_value();
        },
        10000))
        << "no moment saved";
    if (moment) {
        EXPECT_EQ(moment->note.value_or(QString()), QStringLiteral("Call the bank\nbefore noon"));
    }
    // The editor closed with the save.
    EXPECT_TRUE(waitUntil([&] { return !hasState(editor.object.get(), ATSPI_STATE_SHOWING); }));
}

TEST_F(DayScreenDesktop, ARightClickOnThePanelsBackgroundOpensTheMainMenuWhoseQuitEndsTheApp)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTimeline());
    std::optional<Element> panel;
    ASSERT_TRUE(waitUntil([&] { return (panel = app.window(QStringLiteral("Zorvik"))).has_value(); }))
        << app.names().join(QStringLiteral(", ")).toStdString();
    AtspiComponent* component = atspi_accessible_get_component_iface(panel->object.get());
    ASSERT_NE(component, nullptr);
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    ASSERT_NE(box, nullptr);
    // The panel's left margin, half way down: background, no control of its own.
    const QPoint at(box->x + 4, box->y + box->height / 2);
    g_free(box);
    FocusWatch focus;
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3" });

    // The menu opens with the keyboard in it: Up reaches its last item, Quit.
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool({ "key", "Up" });
            return waitUntil([&] { return focus.focusedName() == QLatin1String("Quit Zorvik"); }, 500);
        },
        10000))
        << "no menu item took the focus; the last was \"" << focus.focusedName().toStdString() << "\"";
    const Element quit = *focus.focused();
    const QStringList items = namesAround(quit, 1);
    for (const char* item : { "Undo", "Cut", "Copy", "Paste", "Select All" })
        EXPECT_TRUE(items.contains(QString::fromLatin1(item))) << item << " not in " << items.join(", ").toStdString();
    xdotool({ "key", "Return" });
    EXPECT_TRUE(waitUntil([&] { return !app.running(); }, 15000)) << "the app did not quit";
    EXPECT_EQ(app.exitCode(), 0);
    xdotool({ "mousemove", "960", "540" });
}

TEST_F(DayScreenDesktop, ARightClickOnTheNoteEditorsBackgroundOpensTheMainMenuOnItsText)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTimeline());
    FocusWatch focus;
    ASSERT_TRUE(app.pressWhenShown(QStringLiteral("Add a note"), ATSPI_ROLE_PUSH_BUTTON));
    ASSERT_TRUE(waitUntil([&] { return focus.focusedName() == QLatin1String("Moment note"); }))
        << "focus went to \"" << focus.focusedName().toStdString() << "\"";
    const Element editor = *focus.focused();
    xdotool({ "type", "--delay", "20", "Call the bank" });
    ASSERT_TRUE(waitUntil([&] { return textOf(editor) == QLatin1String("Call the bank"); }));
    xdotool({ "key", "ctrl+a" });

    // Between the pop-up's header and its text box: its background.
    const QRect box = zorvik::test::boxOf(editor);
    ASSERT_FALSE(box.isEmpty());
    const QPoint at(box.center().x(), box.top() - 5);
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "3" });
    // The main menu, with the keyboard in it: Down passes Undo and the disabled Redo to Cut.
    ASSERT_TRUE(waitUntil(
        [&] {
            xdotool({ "key", "Down" });
            return waitUntil([&] { return focus.focusedName() == QLatin1String("Cut"); }, 400);
        },
        10000))
        << "no main menu: the last focused element was \"" << focus.focusedName().toStdString() << "\"";
    EXPECT_TRUE(namesAround(*focus.focused(), 1).contains(QStringLiteral("Quit Zorvik")))
        << namesAround(*focus.focused(), 1).join(", ").toStdString();
    xdotool({ "key", "Return" });
    EXPECT_TRUE(waitUntil([&] { return textOf(editor).isEmpty(); }))
        << "Cut left \"" << textOf(editor).toStdString() << "\" in the note";
    xdotool({ "mousemove", "960", "540" });
}

TEST_F(DayScreenDesktop, ATimelineNoteIsSelectedWithTheKeysAndCopiedFromItsOwnMenu)
{
    ZORVIK_REQUIRE_DESKTOP();
    const QString note = QStringLiteral("Budget review with finance");
    {
        ActivityStore store(QUrl::fromLocalFile(databasePath()), ActivityStore::AccessMode::readWrite);
        ActivityEvent moment;
        moment.id = EventID::make();
        moment.occurredAt = Clock::system()->now() - 120;
        moment.kind = ActivityKind::moment;
        moment.context = ActivityContext { QStringLiteral("zorvik.manual"), QStringLiteral("Zorvik"), std::nullopt,
                                           std::nullopt };
        moment.note = note;
        store.append(moment);
    }
    RunningApp app(home);
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.openTimeline());
    std::optional<Element> label;
    ASSERT_TRUE(waitUntil([&] { return (label = app.find(note, ATSPI_ROLE_LABEL)).has_value(); }, 15000))
        << app.names().join(", ").toStdString();
    const QRect box = zorvik::test::boxOf(*label);
    std::optional<Element> panel = app.window(QStringLiteral("Zorvik"));
    ASSERT_TRUE(panel.has_value());
    const QRect frame = zorvik::test::boxOf(*panel);
    const QPoint background(frame.left() + 4, frame.top() + frame.height() / 2);
    const auto click = [](QPoint at, const char* button) {
        xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", button });
    };
    // The items of the menu a right-click at `at` opens, and the first one the keys reach.
    const auto openMenu = [&](QPoint at, std::vector<Element>& items) -> QString {
        FocusWatch focus;
        click(at, "3");
        if (!waitUntil(
                [&] {
                    xdotool({ "key", "Down" });
                    return waitUntil([&] { return focus.focused() && focus.focused()->role == ATSPI_ROLE_MENU_ITEM; },
                                     400);
                },
                10000))
            return {};
        items.clear();
        Accessible menu(atspi_accessible_get_parent(focus.focused()->object.get(), nullptr));
        if (menu)
            zorvik::test::collect(menu.get(), items);
        return focus.focusedName();
    };
    const auto enabled = [](const std::vector<Element>& items, const QString& name) {
        for (const Element& item : items)
            if (item.name == name)
                return hasState(item.object.get(), ATSPI_STATE_ENABLED);
        return false;
    };

    // The note takes the focus at a click, its caret at its start; with
    // nothing selected the main menu's Copy is disabled.
    click(QPoint(box.left() + 1, box.center().y()), "1");
    std::vector<Element> items;
    EXPECT_EQ(openMenu(background, items), QStringLiteral("Select All")) << "the keys reached another item first";
    EXPECT_FALSE(enabled(items, QStringLiteral("Copy"))) << "Copy is enabled with nothing selected";
    xdotool({ "key", "Escape" });

    // Shift and the arrow keys select its first word; its own menu copies it.
    for (int i = 0; i < 6; ++i)
        xdotool({ "key", "shift+Right" });
    const QPoint onNote(box.left() + box.width() / 2, box.center().y());
    EXPECT_EQ(openMenu(onNote, items), QStringLiteral("Copy")) << "no menu of the note's own with Copy enabled";
    EXPECT_TRUE(enabled(items, QStringLiteral("Select All")));
    EXPECT_EQ(items.size(), 2u) << "the note's own menu holds more than Copy and Select All";
    xdotool({ "key", "Return" });
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == QLatin1String("Budget"); }))
        << "the clipboard holds \"" << QGuiApplication::clipboard()->text().toStdString() << "\"";

    // Now the main menu's Copy is there for the selection.
    EXPECT_EQ(openMenu(background, items), QStringLiteral("Copy"));
    xdotool({ "key", "Escape" });
    xdotool({ "mousemove", "960", "540" });
}
