#pragma once

// The started Zorvik program, seen from outside as a screen reader and a user
// see it: its showing elements through the accessibility bus (names, roles,
// texts, the element with the focus), presses through their actions, and the
// pointer and keys through xdotool.

#include "AppHome.h"
#include "AtspiObjects.h"
#include "TestSupport.h"
#include "TrayMenu.h"
#include "../ZorvikTests/FakeActivityRecorder.h"

#include "Recording/ActivityService.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QProcess>
#include <QRect>
#include <QStringList>

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace zorvik::test {

inline const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

/// What the app's recording controller needs when a test only writes history
/// with it before the program starts: a recorder that records nothing. The
/// real recorder starts the accessibility thread in the test's own process,
/// and libatspi, which this header drives from the test's main thread, is not
/// thread-safe: the two at once corrupt its bus connection and crash the test.
inline ActivityService::Dependencies historyWritingOnly()
{
    ActivityService::Dependencies dependencies;
    dependencies.makeRecorder = [](const CapturePolicy& policy) {
        return std::make_unique<FakeActivityRecorder>(policy);
    };
    return dependencies;
}

/// A fixed-offset zone in which it is now about noon, so that the day has
/// hours of history before now whenever the test runs.
inline QString zoneAtNoon()
{
    const int offset = 12 - QDateTime::currentDateTimeUtc().time().hour(); // -11 … 12
    if (offset == 0)
        return QStringLiteral("Etc/GMT");
    // The Etc zones count the other way round: Etc/GMT-3 is three hours ahead of UTC.
    return QStringLiteral("Etc/GMT%1%2").arg(offset > 0 ? QLatin1Char('-') : QLatin1Char('+')).arg(std::abs(offset));
}

/// One showing element of the app's tree.
struct Element {
    AtspiRole role = ATSPI_ROLE_INVALID;
    QString name;
    Accessible object;
};

/// Every showing descendant of `root` (depth first, children before their parent).
inline void collect(AtspiAccessible* root, std::vector<Element>& found, int depth = 0)
{
    if (depth > 40)
        return;
    const gint count = std::min(atspi_accessible_get_child_count(root, nullptr), 400);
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
inline QStringList namesAround(const Element& element, int levels)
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
    explicit RunningApp(const zorvik::test::AppHome& home, const QString& timeZone = {},
                        const QStringList& arguments = {})
    {
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        if (!timeZone.isEmpty())
            environment.insert(QStringLiteral("TZ"), timeZone);
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, arguments);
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
    /// How the program ended, for a failure message.
    std::string ending() const
    {
        if (running())
            return "still running";
        if (m_process.exitStatus() == QProcess::CrashExit)
            return "crashed";
        return "ended with exit status " + std::to_string(m_process.exitCode());
    }

    /// Every showing element of the app's windows, caches cleared first.
    std::vector<Element> elements() const
    {
        std::vector<Element> found;
        if (Accessible app = application())
            collect(app.get(), found);
        return found;
    }

    /// The app's showing top-level windows.
    std::vector<Element> windows() const
    {
        std::vector<Element> found;
        Accessible app = application();
        const gint count = app ? atspi_accessible_get_child_count(app.get(), nullptr) : 0;
        for (gint index = 0; index < count; ++index) {
            Accessible child(atspi_accessible_get_child_at_index(app.get(), index, nullptr));
            if (child && hasState(child.get(), ATSPI_STATE_SHOWING))
                found.push_back({ atspi_accessible_get_role(child.get(), nullptr),
                                  takeString(atspi_accessible_get_name(child.get(), nullptr)), std::move(child) });
        }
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

    /// Waits for the element named `name` and runs its action `action` (its
    /// first, a press, when empty), as a screen reader does.
    ::testing::AssertionResult act(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID,
                                   const QString& action = {}, int milliseconds = 15000) const
    {
        if (!waitUntil([&] { return find(name, role).has_value(); }, milliseconds))
            return ::testing::AssertionFailure() << "no \"" << name.toStdString() << "\" among "
                                                 << names().join(QStringLiteral(", ")).toStdString() << " ("
                                                 << ending() << ")";
        const bool done = waitUntil(
            [&] {
                const std::optional<Element> element = find(name, role);
                AtspiAction* actions = element ? atspi_accessible_get_action_iface(element->object.get()) : nullptr;
                if (!actions)
                    return false;
                gint index = action.isEmpty() ? 0 : -1;
                for (gint i = 0; index < 0 && i < atspi_action_get_n_actions(actions, nullptr); ++i)
                    if (takeString(atspi_action_get_action_name(actions, i, nullptr)) == action)
                        index = i;
                GError* error = nullptr;
                const bool ran = index >= 0 && atspi_action_do_action(actions, index, &error);
                if (error)
                    g_error_free(error);
                g_object_unref(actions);
                return ran;
            },
            3000);
        if (!done)
            return ::testing::AssertionFailure() << "\"" << name.toStdString() << "\" has no action \""
                                                 << action.toStdString() << "\" (" << ending() << ")";
        return ::testing::AssertionSuccess();
    }

    /// `act` with the element's first action.
    ::testing::AssertionResult pressWhenShown(const QString& name, AtspiRole role = ATSPI_ROLE_INVALID,
                                              int milliseconds = 15000) const
    {
        return act(name, role, {}, milliseconds);
    }

    /// Waits for the element named `name` and sets its whole text, as a screen
    /// reader's text entry does.
    ::testing::AssertionResult setText(const QString& name, const QString& text) const
    {
        std::optional<Element> element;
        if (!waitUntil([&] { return (element = find(name)).has_value(); }, 15000))
            return ::testing::AssertionFailure() << "no \"" << name.toStdString() << "\" (" << ending() << ")";
        AtspiEditableText* editable = atspi_accessible_get_editable_text_iface(element->object.get());
        if (!editable)
            return ::testing::AssertionFailure() << "\"" << name.toStdString() << "\" takes no text";
        const bool set = atspi_editable_text_set_text_contents(editable, text.toUtf8().constData(), nullptr);
        g_object_unref(editable);
        if (!set)
            return ::testing::AssertionFailure() << "\"" << name.toStdString() << "\" refused the text";
        return ::testing::AssertionSuccess();
    }

    /// The names of the showing elements that are checked.
    QStringList checked() const
    {
        QStringList result;
        for (const Element& element : elements())
            if (hasState(element.object.get(), ATSPI_STATE_CHECKED))
                result.append(element.name);
        return result;
    }

    /// Clicks the app's tray item, as the tray host does on a click, and waits
    /// for the panel's Timeline tab, which it then chooses.
    ::testing::AssertionResult openTimeline() const { return openTab(QStringLiteral("Timeline")); }

    /// The same with the panel's tab named `tab` (or another control of the
    /// panel's header, of role `role`).
    ::testing::AssertionResult openTab(const QString& tab, AtspiRole role = ATSPI_ROLE_PAGE_TAB) const
    {
        const QString item = zorvik::test::trayItemOf(pid(), 20000);
        if (item.isEmpty())
            return ::testing::AssertionFailure() << "the app registered no tray item";
        QDBusMessage call = QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                           QStringLiteral("org.kde.StatusNotifierItem"),
                                                           QStringLiteral("Activate"));
        call << 0 << 0;
        QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
        return pressWhenShown(tab, role, 20000);
    }

private:
    /// The app in the registry, caches cleared.
    Accessible application() const { return applicationOf(pid()); }

    QProcess m_process;
};

/// The whole text of an element with a text interface.
inline QString textOf(const Element& element)
{
    AtspiText* text = atspi_accessible_get_text_iface(element.object.get());
    if (!text)
        return {};
    const QString content = takeString(atspi_text_get_text(text, 0, -1, nullptr));
    g_object_unref(text);
    return content;
}

/// Where an element with a component interface is on the screen; empty without one.
inline QRect boxOf(const Element& element)
{
    AtspiComponent* component = atspi_accessible_get_component_iface(element.object.get());
    if (!component)
        return {};
    AtspiRect* box = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr);
    g_object_unref(component);
    if (!box)
        return {};
    const QRect result(box->x, box->y, box->width, box->height);
    g_free(box);
    return result;
}

inline QString xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    process.waitForFinished(10000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace zorvik::test
