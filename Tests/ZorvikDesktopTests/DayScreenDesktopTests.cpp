// The day screen of the running Zorvik program, reached as a user does: the
// tray item opens the panel, the Timeline tab shows the day, and every press
// goes through the accessibility tree. A recap row's "View details" opens that
// recap's window; the "+" opens the note editor, whose Ctrl+Return saves a
// moment; a right-click on the background opens the main menu.

#include "AppHome.h"
#include "AtspiObjects.h"
#include "DesktopSession.h"
#include "FakeModelServer.h"
#include "TestSupport.h"
#include "TrayMenu.h"

#include "AI/AIService.h"
#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "AppEnvironment.h"
#include "DiagnosticLog.h"
#include "EventID.h"
#include "KeychainAICredentials.h"
#include "UserDefaults.h"

#include <QDBusConnection>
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
using zorvik::test::hasState;
using zorvik::test::takeString;
using zorvik::test::waitUntil;

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

/// One showing element of the app's tree.
struct Element {
    AtspiRole role = ATSPI_ROLE_INVALID;
    QString name;
    Accessible object;
};

/// Every showing descendant of `root` (depth first, children before their parent).
void collect(AtspiAccessible* root, std::vector<Element>& found, int depth = 0)
{
    if (depth > 40)
        return;
    const gint count = std::min(atspi_accessible_get_child_count(root, nullptr), 300);
    for (gint index = 0; index < count; ++index) {
        Accessible child(atspi_accessible_get_child_at_index(root, index, nullptr));
        if (!child || !hasState(child.get(), ATSPI_STATE_SHOWING))
            continue;
        collect(child.get(), found, depth + 1);
        const AtspiRole role = atspi_accessible_get_role(child.get(), nullptr);
        found.push_back({ role, takeString(atspi_accessible_get_name(child.get(), nullptr)), std::move(child) });
    }
}

/// The element that last took the keyboard focus, from the accessibility
/// bus's focus events. Pop-ups (the note editor, menus) are no children of
/// the app's tree; a screen reader meets them this way.
class FocusWatch {
public:
    FocusWatch()
        : m_listener(atspi_event_listener_new(&FocusWatch::received, this, nullptr))
    {
        atspi_event_listener_register(m_listener, kEvent, nullptr);
    }
    ~FocusWatch()
    {
        atspi_event_listener_deregister(m_listener, kEvent, nullptr);
        g_object_unref(m_listener);
    }
    FocusWatch(const FocusWatch&) = delete;
    FocusWatch& operator=(const FocusWatch&) = delete;

    /// The focused element, when one took the focus since the watch began.
    std::optional<Element> focused() const
    {
        if (!m_focused)
            return std::nullopt;
        AtspiAccessible* object = m_focused.get();
        return Element { atspi_accessible_get_role(object, nullptr),
                         takeString(atspi_accessible_get_name(object, nullptr)),
                         Accessible(static_cast<AtspiAccessible*>(g_object_ref(object))) };
    }
    QString focusedName() const
    {
        const std::optional<Element> element = focused();
        return element ? element->name : QString();
    }

private:
    static constexpr const char* kEvent = "object:state-changed:focused";
    static void received(AtspiEvent* event, void* data)
    {
        auto* self = static_cast<FocusWatch*>(data);
        if (event->detail1 == 1 && event->source)
            self->m_focused = Accessible(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
        g_boxed_free(ATSPI_TYPE_EVENT, event);
    }

    AtspiEventListener* m_listener;
    Accessible m_focused;
};

/// The names of the showing elements below `element`'s ancestor `levels` up.
QStringList namesAround(const Element& element, int levels)
{
    Accessible ancestor(static_cast<AtspiAccessible*>(g_object_ref(element.object.get())));
    for (int level = 0; level < levels; ++level) {
        Accessible parent(atspi_accessible_get_parent(ancestor.get(), nullptr));
        if (!parent)
            break;
        ancestor = std::move(parent);
    }
    std::vector<Element> found;
    collect(ancestor.get(), found);
    QStringList names;
    for (const Element& each : found)
        names.append(each.name);
    return names;
}

/// The started Zorvik program in its own home, on the session's display and
/// buses, seen from outside through the accessibility tree and the tray item.
class RunningApp {
public:
    explicit RunningApp(const zorvik::test::AppHome& home, const QString& timeZone = {})
    {
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        if (!timeZone.isEmpty())
            environment.insert(QStringLiteral("TZ"), timeZone);
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, {});
    }
    ~RunningApp()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }

    bool started() { return m_process.waitForStarted(5000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    int exitCode() const { return m_process.exitCode(); }
    qint64 pid() const { return m_process.processId(); }

    /// Every showing element of the app's windows, caches cleared first.
    std::vector<Element> elements() const
    {
        std::vector<Element> found;
        if (Accessible app = application())
            collect(app.get(), found);
        return found;
    }

    /// The app's showing top-level window named `name`.
    std::optional<Element> window(const QString& name) const
    {
        Accessible app = application();
        const gint count = app ? atspi_accessible_get_child_count(app.get(), nullptr) : 0;
        for (gint index = 0; index < count; ++index) {
            Accessible child(atspi_accessible_get_child_at_index(app.get(), index, nullptr));
            if (!child)
                continue;
            const QString title = takeString(atspi_accessible_get_name(child.get(), nullptr));
            if (title == name && hasState(child.get(), ATSPI_STATE_SHOWING))
                return Element { atspi_accessible_get_role(child.get(), nullptr), title, std::move(child) };
        }
        return std::nullopt;
    }

    /// The first showing element named `name` (with `role`, when given).
    std::optional<Element> find(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID) const
    {
        for (Element& element : elements())
            if (element.name == name && (role == ATSPI_ROLE_INVALID || element.role == role))
                return std::move(element);
        return std::nullopt;
    }

    QStringList names() const
    {
        QStringList result;
        for (const Element& element : elements())
            if (!element.name.isEmpty())
                result.append(element.name + QLatin1Char(' ')
                              + takeString(atspi_accessible_get_role_name(element.object.get(), nullptr)));
        return result;
    }

    /// Waits for the element named `name` and invokes its first action (a
    /// press), as a screen reader does.
    ::testing::AssertionResult pressWhenShown(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID,
                                              int milliseconds = 15000) const
    {
        if (!waitUntil([&] { return find(name, role).has_value(); }, milliseconds))
            return ::testing::AssertionFailure() << "no \"" << name.toStdString() << "\" among "
                                                 << names().join(QStringLiteral(", ")).toStdString();
        const bool pressed = waitUntil(
            [&] {
                const std::optional<Element> element = find(name, role);
                AtspiAction* action = element ? atspi_accessible_get_action_iface(element->object.get()) : nullptr;
                if (!action)
                    return false;
                GError* error = nullptr;
                const bool done = atspi_action_do_action(action, 0, &error);
                if (error)
                    g_error_free(error);
                g_object_unref(action);
                return done;
            },
            3000);
        if (!pressed)
            return ::testing::AssertionFailure() << "\"" << name.toStdString() << "\" could not be pressed";
        return ::testing::AssertionSuccess();
    }

    /// Clicks the app's tray item, as the tray host does on a click, and waits
    /// for the panel's Timeline tab, which it then chooses.
    ::testing::AssertionResult openTimeline() const
    {
        const QString item = zorvik::test::trayItemOf(pid(), 20000);
        if (item.isEmpty())
            return ::testing::AssertionFailure() << "the app registered no tray item";
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 0 << 0;
        QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        return pressWhenShown(QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB, 20000);
    }

private:
    /// The app in the registry, caches cleared.
    Accessible application() const
    {
        Accessible desktop(atspi_get_desktop(0));
        if (!desktop)
            return Accessible();
        atspi_accessible_clear_cache(desktop.get());
        const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
        for (gint index = 0; index < count; ++index) {
            Accessible candidate(atspi_accessible_get_child_at_index(desktop.get(), index, nullptr));
            if (candidate && atspi_accessible_get_process_id(candidate.get(), nullptr) == guint(pid()))
                return candidate;
        }
        return Accessible();
    }

    QProcess m_process;
};

/// The whole text of an element with a text interface.
QString textOf(const Element& element)
{
    AtspiText* text = atspi_accessible_get_text_iface(element.object.get());
    if (!text)
        return {};
    const QString content = takeString(atspi_text_get_text(text, 0, -1, nullptr));
    g_object_unref(text);
    return content;
}

QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// A fixed-offset zone in which it is now about noon, so that the day has
/// finished recap periods before now whenever the test runs.
QString zoneAtNoon()
{
    const int offset = 12 - QDateTime::currentDateTimeUtc().time().hour(); // -11 … 12
    if (offset == 0)
        return QStringLiteral("Etc/GMT");
    // The Etc zones count the other way round: Etc/GMT-3 is three hours ahead of UTC.
    return QStringLiteral("Etc/GMT%1%2").arg(offset > 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(std::abs(offset));
}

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
        ActivityService activity(false, defaults, QUrl::fromLocalFile(databasePath()), log, false);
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
