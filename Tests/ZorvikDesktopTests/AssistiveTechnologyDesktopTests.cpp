// The running Zorvik program as a screen reader user meets it: every control
// reached and changed through the accessibility tree, while a second client
// walks the whole tree again and again on a thread of its own, as a review
// mode does.

#include "AppHome.h"
#include "AtspiObjects.h"
#include "DesktopSession.h"
#include "TestSupport.h"
#include "TrayMenu.h"
#include "RunningApp.h"
#include "TreeWalker.h"

#include "AI/AIService.h"
#include "FakeModelServer.h"
#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "DiagnosticLog.h"
#include "EventID.h"
#include "KeychainAICredentials.h"
#include "MCPAccessStore.h"
#include "Redaction/MaskingSettingsStore.h"
#include "UserDefaults.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QPoint>
#include <QProcess>

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <csignal>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace zorvik;
using zorvik::test::Accessible;
using zorvik::test::hasState;
using zorvik::test::takeString;
using zorvik::test::waitUntil;

using zorvik::test::Element;
using zorvik::test::RunningApp;
using zorvik::test::xdotool;
using zorvik::test::zoneAtNoon;

class AssistiveTechnologyDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(atspi_init(), 0);
        UserDefaults defaults = home.onboarded();
        // Nothing recorded while the test runs.
        defaults.setBool(QStringLiteral("recordingEnabled"), false);
        defaults.setBool(QStringLiteral("captureAppContent"), false);
        defaults.setBool(QStringLiteral("automaticAISummariesEnabled"), false);
    }

    /// Writes history into the home before the program starts: one event every
    /// 20 minutes over the last `hours` hours, and a moment with `note`; with
    /// `model`, a model at that endpoint with a key in the session's keyring,
    /// so that the timeline shows the day's periods.
    void seed(int hours, const QString& note = {}, const QString& model = {})
    {
        UserDefaults defaults(home.settingsPath());
        DiagnosticLog log(home.path() + QStringLiteral("/seed-log"), DiagnosticLog::kDefaultMaxFileBytes,
                          DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr,
                          Clock::system());
        ActivityService activity(false, defaults, QUrl::fromLocalFile(databasePath()), log, false,
                                 zorvik::test::historyWritingOnly());
        ASSERT_TRUE(waitUntil([&] { return activity.store() != nullptr; }, 10000));
        const Instant now = Clock::system()->now();
        const ActivityContext editor { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                                       QStringLiteral("plan.md"), std::nullopt };
        for (Instant at = now - hours * 3600; at < now - 60; at += 1200)
            activity.store()->append({ .id = EventID::make(), .occurredAt = at, .kind = ActivityKind::appActivated,
                                       .context = editor, .count = 1 });
        if (!note.isEmpty())
            activity.store()->append({ .id = EventID::make(), .occurredAt = now - 120, .kind = ActivityKind::moment,
                                       .context = editor, .count = 1, .note = note });
        if (!model.isEmpty()) {
            AIService ai(activity, defaults,
                         std::make_shared<KeychainAICredentials>(AppEnvironment::current().keychainService()), log);
            AIConfiguration configuration = ai.configuration();
            configuration.baseURL = model;
            configuration.model = QStringLiteral("test-model");
            configuration.cloudEnabled = true;
            ai.saveConfiguration(configuration, QStringLiteral("sk-desktop-assistive"));
            ASSERT_TRUE(waitUntil([&] { return ai.hasAPIKey(ai.configuration()); }, 10000)) << "no key in the keyring";
        }
        activity.shutdown();
    }

    QString storageRoot() const { return home.path() + QStringLiteral("/.local/share/Zorvik"); }
    QString databasePath() const { return storageRoot() + QStringLiteral("/activity.sqlite"); }

    zorvik::test::AppHome home;
};

/// The names of the hour bars ("09:00–10:00 · 3 events") among `names`.
QStringList hourBars(const QStringList& names)
{
    QStringList bars;
    for (const QString& name : names)
        if (name.contains(QStringLiteral(":00–")) && name.contains(QStringLiteral(" · ")))
            bars.append(name.section(QLatin1Char('\n'), 0, 0));
    return bars;
}

/// One state as a screen reader keeps it: from the object:state-changed
/// events it is sent for it, never read afresh.
class StateWatch {
public:
    /// Watches `state` ("checked", "focused").
    explicit StateWatch(const char* state)
        : m_event(QByteArray("object:state-changed:") + state),
          m_listener(atspi_event_listener_new(&StateWatch::received, this, nullptr))
    {
        atspi_event_listener_register(m_listener, m_event.constData(), nullptr);
    }
    ~StateWatch()
    {
        atspi_event_listener_deregister(m_listener, m_event.constData(), nullptr);
        g_object_unref(m_listener);
    }
    StateWatch(const StateWatch&) = delete;
    StateWatch& operator=(const StateWatch&) = delete;

    /// The names of the elements whose last event said they have the state.
    QStringList names() const
    {
        QStringList names;
        for (const auto& [path, state] : m_states)
            if (state.on)
                names.append(takeString(atspi_accessible_get_name(state.source.get(), nullptr)));
        return names;
    }
    /// How many events came for elements whose name starts with `prefix`.
    int eventsFor(const QString& prefix) const
    {
        int count = 0;
        for (const auto& [path, state] : m_states)
            if (takeString(atspi_accessible_get_name(state.source.get(), nullptr)).startsWith(prefix))
                count += state.events;
        return count;
    }
    /// The element that took the state last, if any did.
    AtspiAccessible* last() const { return m_last.get(); }

private:
    struct State {
        Accessible source;
        bool on = false;
        int events = 0;
    };
    static void received(AtspiEvent* event, void* data)
    {
        auto* self = static_cast<StateWatch*>(data);
        if (event->source) {
            State& state = self->m_states[ATSPI_OBJECT(event->source)->path];
            if (!state.source)
                state.source = Accessible(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
            state.on = event->detail1 == 1;
            ++state.events;
            if (state.on)
                self->m_last = Accessible(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    QByteArray m_event;
    AtspiEventListener* m_listener;
    std::map<std::string, State> m_states;
    Accessible m_last;
};

/// The whole text of `object`, when it has any.
QString textOf(AtspiAccessible* object)
{
    AtspiText* text = atspi_accessible_get_text_iface(object);
    if (!text)
        return {};
    const QString result = takeString(atspi_text_get_text(text, 0, -1, nullptr));
    g_object_unref(text);
    return result;
}

/// The days of the header's week strip as assistive technology names them
/// ("Friday, December 25, 2026"; today's ends with " · Today"), oldest first.
QStringList weekStrip(const RunningApp& app)
{
    QStringList days;
    for (const Element& element : app.elements())
        if (element.role == ATSPI_ROLE_CHECK_BOX && element.name.contains(QStringLiteral(", "))
            && !element.name.contains(QLatin1Char(':')))
            days.append(element.name);
    return days;
}

} // namespace

TEST_F(AssistiveTechnologyDesktop, EveryPageAndPopUpSurvivesAClientWalkingTheTree)
{
    ZORVIK_REQUIRE_DESKTOP();
    FakeModelServer endpoint;
    ASSERT_NO_FATAL_FAILURE(seed(6, QStringLiteral("Sketched the garden plan"), endpoint.baseURL()));
    RunningApp app(home, zoneAtNoon(), { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(waitUntil([&] { return app.find(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON).has_value(); },
                          20000))
        << app.names().join(", ").toStdString();
    const auto settle = [] { zorvik::test::spin(400); };
    const auto key = [&](const char* name) {
        xdotool({ "key", name });
        settle();
    };
    const auto shows = [&](const char* name, AtspiRole role) {
        return waitUntil([&] { return app.find(QString::fromUtf8(name), role).has_value(); }, 15000);
    };
    zorvik::test::AccessibilityTreeWalker walker(app.pid());
    ASSERT_TRUE(waitUntil([&] { return walker.rounds() > 0; }, 30000)) << "the walker never finished a walk";

    const QString trayItem = zorvik::test::trayItemOf(app.pid(), 20000);
    ASSERT_FALSE(trayItem.isEmpty()) << "no tray item";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << walker.rounds() << " walks");
        // The panel, from the tray item as the tray host opens it, when the tour closed it.
        const auto chatShows = [&] {
            return waitUntil([&] { return app.find(QStringLiteral("Chat"), ATSPI_ROLE_PAGE_TAB).has_value(); }, 3000);
        };
        ASSERT_TRUE(waitUntil(
            [&] {
                if (chatShows())
                    return true;
                if (app.act(QStringLiteral("Back"), ATSPI_ROLE_PUSH_BUTTON, {}, 500))
                    return chatShows();
                QDBusMessage activate = QDBusMessage::createMethodCall(
                    trayItem, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                    QStringLiteral("Activate"));
                activate << 0 << 0;
                QDBusConnection::sessionBus().call(activate, QDBus::Block, 5000);
                return chatShows();
            },
            20000))
            << app.names().join(", ").toStdString() << " (" << app.ending() << ")";
        // Settings: a picker chosen from its list, the AI page and its clear
        // confirmation, and back (the road that crashed).
        ASSERT_TRUE(app.act(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON));
        // On Linux a combo box is named by its current text.
        const bool first = round % 2 == 0;
        ASSERT_TRUE(app.act(first ? QStringLiteral("30 minutes") : QStringLiteral("60 minutes"), ATSPI_ROLE_COMBO_BOX));
        settle();
        key(first ? "Down" : "Up");
        key("Return");
        ASSERT_TRUE(app.act(QStringLiteral("AI settings…"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(app.act(QStringLiteral("Clear saved AI results…"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(app.act(QStringLiteral("Cancel"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(app.act(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON)); // the AI page's way back
        ASSERT_TRUE(shows("Welcome tour", ATSPI_ROLE_PUSH_BUTTON)) << app.names().join(", ").toStdString();
        // The other settings pages.
        for (const char* page : { "Recording scope", "Connect your agent", "Diagnostics" }) {
            ASSERT_TRUE(shows("Welcome tour", ATSPI_ROLE_PUSH_BUTTON));
            ASSERT_TRUE(app.act(QString::fromUtf8(page), ATSPI_ROLE_PUSH_BUTTON));
            ASSERT_TRUE(waitUntil([&] { return !app.find(QStringLiteral("Welcome tour")).has_value(); }, 15000)) << page;
            ASSERT_TRUE(app.act(QStringLiteral("Back"), ATSPI_ROLE_PUSH_BUTTON)) << page;
        }
        ASSERT_TRUE(shows("Welcome tour", ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(app.act(QStringLiteral("Back"), ATSPI_ROLE_PUSH_BUTTON)); // to the chat
        ASSERT_TRUE(shows("Chat", ATSPI_ROLE_PAGE_TAB)) << app.names().join(", ").toStdString();

        // The chat: a question written, then taken back.
        ASSERT_TRUE(app.act(QStringLiteral("Chat"), ATSPI_ROLE_PAGE_TAB));
        ASSERT_TRUE(app.setText(QStringLiteral("Message to AI"), QStringLiteral("What did I plan today?")));
        settle();
        ASSERT_TRUE(app.setText(QStringLiteral("Message to AI"), QString()));

        // The timeline, its calendar, its search and the moment editor.
        ASSERT_TRUE(app.act(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB));
        ASSERT_TRUE(app.act(QStringLiteral("Timeline day"), ATSPI_ROLE_PUSH_BUTTON));
        settle();
        key("Escape");
        ASSERT_TRUE(app.setText(QStringLiteral("Search history"), QStringLiteral("garden")));
        settle();
        ASSERT_TRUE(app.setText(QStringLiteral("Search history"), QString()));
        ASSERT_TRUE(app.act(QStringLiteral("Add a note"), ATSPI_ROLE_PUSH_BUTTON));
        settle();
        key("Escape");

        // The first-run window, opened from the settings and closed again.
        ASSERT_TRUE(app.act(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(app.act(QStringLiteral("Welcome tour"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(waitUntil([&] { return app.find(QStringLiteral("Get started"), ATSPI_ROLE_PUSH_BUTTON).has_value(); },
                              15000))
            << app.names().join(", ").toStdString() << " (" << app.ending() << ")";
        zorvik::test::spin(2500); // the intro ends
        ASSERT_TRUE(app.act(QStringLiteral("Get started"), ATSPI_ROLE_PUSH_BUTTON));
        ASSERT_TRUE(shows("Step 2 of 6", ATSPI_ROLE_PROGRESS_BAR)) << app.names().join(", ").toStdString();
        // Closed as the window manager closes it.
        const QString window = xdotool({ "search", "--onlyvisible", "--pid", QString::number(app.pid()), "--name",
                                         "^Welcome to Zorvik$" })
                                   .section(QLatin1Char('\n'), 0, 0)
                                   .trimmed();
        ASSERT_FALSE(window.isEmpty());
        xdotool({ "windowactivate", "--sync", window, "key", "alt+F4" });
        ASSERT_TRUE(waitUntil([&] { return !app.find(QStringLiteral("Welcome to Zorvik")).has_value(); }, 10000))
            << app.names().join(", ").toStdString() << " (" << app.ending() << ")";
        ASSERT_TRUE(app.running()) << app.ending();
    }
    EXPECT_TRUE(app.running()) << app.ending();
    EXPECT_GE(walker.rounds(), 3);
}

TEST_F(AssistiveTechnologyDesktop, ASwitchToggledThroughItsActionSavesItsSetting)
{
    ZORVIK_REQUIRE_DESKTOP();
    const MaskingSettingsStore masking = MaskingSettingsStore::inDirectory(storageRoot());
    RunningApp app(home, {}, { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.act(QStringLiteral("Settings"), ATSPI_ROLE_PUSH_BUTTON, {}, 20000));
    ASSERT_FALSE(masking.load().personalData);
    for (const bool on : { true, false }) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(app.act(QStringLiteral("Hide personal data"), ATSPI_ROLE_CHECK_BOX, QStringLiteral("Toggle")));
        // What the screen reader is told and what the masking file says agree.
        EXPECT_TRUE(waitUntil([&] { return app.checked().contains(QStringLiteral("Hide personal data")) == on; }, 10000));
        EXPECT_TRUE(waitUntil([&] { return masking.load().personalData == on; }, 10000))
            << "the switch shows " << (on ? "on" : "off") << " and the masking file says otherwise";
    }
}

TEST_F(AssistiveTechnologyDesktop, TextSetIntoTheSearchFieldRunsTheSearch)
{
    ZORVIK_REQUIRE_DESKTOP();
    ASSERT_NO_FATAL_FAILURE(seed(1, QStringLiteral("Sketched the garden plan")));
    RunningApp app(home, {}, { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.act(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB, {}, 20000));
    ASSERT_TRUE(app.setText(QStringLiteral("Search history"), QStringLiteral("garden")));
    EXPECT_TRUE(waitUntil([&] { return app.find(QStringLiteral("1 match")).has_value(); }, 10000))
        << app.names().join(", ").toStdString();
    // Emptied the same way, the timeline comes back.
    ASSERT_TRUE(app.setText(QStringLiteral("Search history"), QString()));
    EXPECT_TRUE(waitUntil([&] { return !app.find(QStringLiteral("1 match")).has_value(); }, 10000));
}

TEST_F(AssistiveTechnologyDesktop, TheHourTheTimelineShowsIsReportedChecked)
{
    ZORVIK_REQUIRE_DESKTOP();
    FakeModelServer endpoint;
    ASSERT_NO_FATAL_FAILURE(seed(8, {}, endpoint.baseURL()));
    // What a screen reader keeps from the events it is sent, beside what a fresh read says.
    const StateWatch kept("checked");
    RunningApp app(home, zoneAtNoon(), { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.act(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB, {}, 20000));
    QStringList checked;
    QStringList held;
    const auto reported = [&] {
        checked = hourBars(app.checked());
        held = hourBars(kept.names());
        return checked.size() == 1 && held == checked;
    };
    const auto said = [&] {
        return "read: " + checked.join(", ").toStdString() + "; kept from events: " + held.join(", ").toStdString();
    };
    // The highlight follows the rows at the top of the timeline, without a click.
    ASSERT_TRUE(waitUntil(reported, 15000))
        << said() << "; among " << hourBars(app.names()).join(", ").toStdString();
    const QString first = checked.value(0);

    // Scrolled down to earlier hours, the highlight moves, and so does what is reported.
    const std::optional<Element> panel = app.find(QStringLiteral("Zorvik"));
    ASSERT_TRUE(panel.has_value());
    AtspiComponent* component = atspi_accessible_get_component_iface(panel->object.get());
    ASSERT_NE(component, nullptr);
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    ASSERT_NE(box, nullptr);
    const QPoint middle(box->x + box->width / 2, box->y + box->height * 2 / 3);
    g_free(box);
    xdotool({ "mousemove", QString::number(middle.x()), QString::number(middle.y()) });
    EXPECT_TRUE(waitUntil(
        [&] {
            xdotool({ "click", "5" });
            return reported() && checked.first() != first;
        },
        15000))
        << "after scrolling: " << said() << " (first " << first.toStdString() << ")";
    xdotool({ "mousemove", "20", "540" });

    // A screen reader's press on the hour in view is its toggle action: the
    // timeline shows that hour still, and it stays reported checked.
    const QString shown = checked.value(0);
    const int events = kept.eventsFor(shown);
    ASSERT_TRUE(app.act(shown, ATSPI_ROLE_CHECK_BOX, QStringLiteral("Toggle")));
    ASSERT_TRUE(waitUntil([&] { return kept.eventsFor(shown) > events; }, 10000)) << "no event for " << shown.toStdString();
    EXPECT_TRUE(waitUntil([&] { return reported() && checked.first() == shown; }, 10000))
        << "after its toggle action: " << said() << " (shown " << shown.toStdString() << ")";
}

TEST_F(AssistiveTechnologyDesktop, AnHourTheTimelineCannotShowStaysUnchecked)
{
    ZORVIK_REQUIRE_DESKTOP();
    // Without a model the timeline lists the raw events, which reveal no hour.
    ASSERT_NO_FATAL_FAILURE(seed(8));
    const StateWatch kept("checked");
    RunningApp app(home, zoneAtNoon(), { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.act(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB, {}, 20000));
    const QString bar = QStringLiteral("06:00–07:00 · 3 events");
    ASSERT_TRUE(app.act(bar, ATSPI_ROLE_CHECK_BOX, QStringLiteral("Toggle")));
    ASSERT_TRUE(waitUntil([&] { return kept.eventsFor(bar) > 0; }, 10000)) << "no event for the bar";
    EXPECT_EQ(hourBars(app.checked()), QStringList());
    EXPECT_EQ(hourBars(kept.names()), QStringList());
}

TEST_F(AssistiveTechnologyDesktop, TheFirstRunProgressIsAProgressIndicatorWithTheStep)
{
    ZORVIK_REQUIRE_DESKTOP();
    RunningApp app(home, {}, { QStringLiteral("--onboarding"), QStringLiteral("--onboarding-step"), QStringLiteral("capture") });
    ASSERT_TRUE(app.started());
    std::optional<Element> progress;
    ASSERT_TRUE(waitUntil([&] { return (progress = app.find(QStringLiteral("Step 3 of 6"))).has_value(); }, 20000))
        << app.names().join(", ").toStdString() << " (" << app.ending() << ")";
    EXPECT_EQ(progress->role, ATSPI_ROLE_PROGRESS_BAR);
    AtspiValue* value = atspi_accessible_get_value_iface(progress->object.get());
    ASSERT_NE(value, nullptr) << "no value";
    EXPECT_EQ(atspi_value_get_current_value(value, nullptr), 3);
    EXPECT_EQ(atspi_value_get_minimum_value(value, nullptr), 0);
    EXPECT_EQ(atspi_value_get_maximum_value(value, nullptr), 6);
    g_object_unref(value);

    // The next step moves it on.
    ASSERT_TRUE(app.act(QStringLiteral("Continue"), ATSPI_ROLE_PUSH_BUTTON));
    EXPECT_TRUE(waitUntil([&] { return app.find(QStringLiteral("Step 4 of 6"), ATSPI_ROLE_PROGRESS_BAR).has_value(); },
                          10000))
        << app.names().join(", ").toStdString();
}

TEST_F(AssistiveTechnologyDesktop, EveryControlActsOnAChangeMadeThroughItsAccessibleInterface)
{
    ZORVIK_REQUIRE_DESKTOP();
    FakeModelServer endpoint;
    ASSERT_NO_FATAL_FAILURE(seed(8, {}, endpoint.baseURL()));
    const MCPAccessStore access(storageRoot());
    RunningApp app(home, zoneAtNoon(), { QStringLiteral("--show") });
    ASSERT_TRUE(app.started());
    ASSERT_TRUE(app.act(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB, {}, 20000));
    ASSERT_TRUE(waitUntil([&] { return !hourBars(app.checked()).isEmpty(); }, 15000)) << "the day never showed";
    QStringList strip;
    ASSERT_TRUE(waitUntil([&] { return (strip = weekStrip(app)).size() == 7; }, 10000))
        << strip.join(", ").toStdString();
    const auto toggle = [&](const QString& name) {
        return app.act(name, ATSPI_ROLE_CHECK_BOX, QStringLiteral("Toggle"));
    };
    // The header shows `day` ("Tuesday, November 17, 2026"): its number,
    // weekday and month, and only it checked in the strip, when it is there.
    const auto showsDay = [&](const QString& day) {
        const QStringList parts = day.split(QStringLiteral(", "));
        if (parts.size() != 3)
            return false;
        QStringList checkedDays;
        for (const QString& name : app.checked())
            if (strip.contains(name))
                checkedDays.append(name);
        return app.find(parts.at(0), ATSPI_ROLE_LABEL) && app.find(parts.at(1).section(QLatin1Char(' '), 1), ATSPI_ROLE_LABEL)
            && app.find(parts.at(1).section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + parts.at(2), ATSPI_ROLE_LABEL)
            && checkedDays == (strip.contains(day) ? QStringList { day } : QStringList());
    };
    const auto checkedBox = [&](const char* name) { return app.checked().contains(QString::fromUtf8(name)); };
    const auto opened = [&](const char* name) {
        return app.act(QString::fromUtf8(name), ATSPI_ROLE_PUSH_BUTTON);
    };

    QString calendarDay; // the day the calendar row picks
    struct Case {
        const char* control;
        /// Reaches the control and changes it through its accessible interface, as a screen reader does.
        std::function<::testing::AssertionResult()> change;
        /// What the change must have done.
        std::function<bool()> took;
    };
    const Case cases[] = {
        { "an hour bar: the timeline shows that hour, and only it is checked",
          [&] { return toggle(QStringLiteral("06:00–07:00 · 3 events")); },
          [&] {
              // A recap row of that hour ("06:00–06:30, …") in view.
              const QStringList shown = app.names();
              return hourBars(app.checked()) == QStringList { QStringLiteral("06:00–07:00 · 3 events") }
                  && std::any_of(shown.cbegin(), shown.cend(), [](const QString& name) {
                         return name.startsWith(QStringLiteral("06:")) && name.contains(QStringLiteral(", "));
                     });
          } },
        { "a day of the week strip: the header shows that day",
          [&] { return toggle(strip.at(5)); },
          [&] { return showsDay(strip.at(5)); } },
        { "a day of the calendar: the header shows that day",
          [&]() -> ::testing::AssertionResult {
              // A pop-up is no child of the program's tree: a screen reader
              // meets the calendar as the selected day takes the focus, and
              // finds the rest of the month around it.
              const StateWatch focus("focused");
              if (::testing::AssertionResult opened = app.act(QStringLiteral("Timeline day"), ATSPI_ROLE_PUSH_BUTTON); !opened)
                  return opened;
              if (!waitUntil([&] { return focus.last() != nullptr; }, 10000))
                  return ::testing::AssertionFailure() << "no day of the calendar took the focus";
              Accessible grid(atspi_accessible_get_parent(focus.last(), nullptr));
              Accessible calendar(grid ? atspi_accessible_get_parent(grid.get(), nullptr) : nullptr);
              if (!calendar)
                  return ::testing::AssertionFailure() << "the calendar is not in the tree";
              const auto inCalendar = [&](AtspiAccessible* root, const QString& name, AtspiRole role) {
                  std::vector<Element> found;
                  collect(root, found);
                  for (Element& element : found)
                      if (element.role == role && (name.isEmpty() || element.name == name))
                          return std::move(element);
                  return Element();
              };
              const auto run = [](const Element& element) {
                  AtspiAction* actions = element.object ? atspi_accessible_get_action_iface(element.object.get()) : nullptr;
                  const bool done = actions && atspi_action_do_action(actions, 0, nullptr);
                  if (actions)
                      g_object_unref(actions);
                  return done;
              };
              // The month before: a day in its middle lies before the strip's week.
              if (!run(inCalendar(calendar.get(), QStringLiteral("Previous month"), ATSPI_ROLE_PUSH_BUTTON)))
                  return ::testing::AssertionFailure() << "no previous month";
              std::vector<Element> cells;
              waitUntil(
                  [&] {
                      std::vector<Element> found;
                      collect(grid.get(), found);
                      cells.clear();
                      for (Element& element : found)
                          if (element.role == ATSPI_ROLE_CHECK_BOX)
                              cells.push_back(std::move(element));
                      return cells.size() == 42 && !strip.contains(cells.at(17).name);
                  },
                  10000);
              if (cells.size() != 42)
                  return ::testing::AssertionFailure() << cells.size() << " days in the calendar";
              calendarDay = cells.at(17).name;
              return run(cells.at(17)) ? ::testing::AssertionSuccess()
                                       : ::testing::AssertionFailure() << "\"" << calendarDay.toStdString() << "\" has no action";
          },
          [&] { return showsDay(calendarDay); } },
        { "Enable MCP access: the access file allows access",
          [&]() -> ::testing::AssertionResult {
              for (const char* button : { "Settings", "Connect your agent", "MCP" })
                  if (::testing::AssertionResult done = opened(button); !done)
                      return done;
              return toggle(QStringLiteral("Enable MCP access"));
          },
          [&] { return access.load().enabled && checkedBox("Enable MCP access"); } },
        { "Share captured app text: the access file shares it",
          [&] { return toggle(QStringLiteral("Share captured app text")); },
          [&] {
              const MCPAccess stored = access.load();
              return stored.enabled && stored.includeAppContent && checkedBox("Share captured app text");
          } },
        { "Database path: the path shows",
          [&] { return toggle(QStringLiteral("Database path")); },
          [&] {
              const std::vector<Element> shown = app.elements();
              return checkedBox("Database path") && std::any_of(shown.cbegin(), shown.cend(), [&](const Element& element) {
                         return textOf(element.object.get()).endsWith(QStringLiteral("/activity.sqlite"));
                     });
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const ::testing::AssertionResult changed = c.change();
        EXPECT_TRUE(changed);
        if (changed) {
            EXPECT_TRUE(waitUntil(c.took, 10000))
                << "checked: " << app.checked().join(" | ").toStdString() << "\nshown: "
                << app.names().join(" | ").toStdString() << " (" << app.ending() << ")";
        }
    }
}
