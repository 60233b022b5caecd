// The chat page's home cards in the running program, reached as a screen
// reader reaches them: the saved moments opened with "Show more" stay open
// while the history changes, and a ticked to-do plays its completion.

#include "AppHome.h"
#include "AtspiObjects.h"
#include "DesktopSession.h"
#include "FakeModelServer.h"
#include "TestSupport.h"

#include "AI/AIService.h"
#include "Home/HomeWidgetStore.h"
#include "Platform/Linux/AtspiThread.h"
#include "Recording/ActivityService.h"

#include "ActivityStore.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "UserDefaults.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <atspi/atspi.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

using namespace zorvik;
using zorvik::test::hasState;
using zorvik::test::waitUntil;

namespace {

const QString kProgram = QStringLiteral(ZORVIK_BIN_DIR "/Zorvik");

QString output(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

/// The visible X windows of process `pid` (the panel, and an open pop-up).
int visibleWindows(qint64 pid)
{
    return output(QStringLiteral("xdotool"), { "search", "--onlyvisible", "--pid", QString::number(pid), "--name", ".*" })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
        .size();
}

/// What the program finds in its home when it starts: settings, a history
/// and, when asked, a model endpoint, written from this process with the
/// program's own services (the home is this process's for as long).
class Seed {
public:
    explicit Seed(const test::AppHome& home)
        : m_oldHome(qgetenv("HOME"))
        , m_defaults(home.onboarded())
    {
        qputenv("HOME", home.path().toLocal8Bit());
        m_defaults.setBool(QStringLiteral("recordingEnabled"), false);
        // No recap asks the endpoint anything: its replies are the to-do card's.
        m_defaults.setBool(QStringLiteral("automaticAISummariesEnabled"), false);
        m_log = std::make_unique<DiagnosticLog>(home.path() + QStringLiteral("/seed-log"),
                                                DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                                                DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system());
        m_activity = std::make_unique<ActivityService>(false, m_defaults, std::nullopt, *m_log, false);
        waitUntil([&] { return m_activity->store() != nullptr; }, 10000);
    }
    ~Seed()
    {
        m_activity.reset();
        m_log.reset();
        qputenv("HOME", m_oldHome);
    }

    bool isReady() const { return m_activity->store() != nullptr; }

    /// The home widgets the chat shows, in order, as the layout is stored.
    void showCards(const QList<HomeWidgetConfiguration>& cards)
    {
        QJsonArray widgets;
        for (const HomeWidgetConfiguration& card : cards)
            widgets.append(card.toJson());
        const QJsonObject layout { { "version", HomeWidgetStore::currentVersion }, { "widgets", widgets } };
        m_defaults.setValue(QString::fromLatin1(HomeWidgetStore::layoutKey),
                            QJsonDocument(layout).toJson(QJsonDocument::Compact));
    }

    /// Saves moments with these notes in the text editor; their ids once stored.
    QStringList saveMoments(const QStringList& notes)
    {
        for (const QString& note : notes)
            m_activity->saveMoment({ "org.gnome.TextEditor", "Text Editor", QStringLiteral("plan.md"), std::nullopt },
                                   note);
        QStringList ids;
        waitUntil(
            [&] {
                ids.clear();
                for (const ActivityEvent& event :
                     m_activity->store()->events(Clock::system()->now(), DayCalendar::system(), 100))
                    if (notes.contains(event.note.value_or(QString())))
                        ids.append(event.id);
                return ids.size() == notes.size();
            },
            10000);
        return ids;
    }

    /// The model endpoint at `baseURL`, with a key in the session's keyring.
    bool connectModel(const QString& baseURL)
    {
        AIService& ai = AIService::shared(*m_activity);
        AIConfiguration configuration = ai.configuration();
        configuration.baseURL = baseURL;
        configuration.model = QStringLiteral("test-model");
        configuration.cloudEnabled = true;
        ai.saveConfiguration(configuration, QStringLiteral("sk-desktop-home-cards"));
        return waitUntil([&] { return ai.hasAPIKey(ai.configuration()); }, 10000);
    }

private:
    QByteArray m_oldHome;
    UserDefaults m_defaults;
    std::unique_ptr<DiagnosticLog> m_log;
    std::unique_ptr<ActivityService> m_activity;
};

/// The program in `home`, started with its panel open, ended with the object.
class RunningApp {
public:
    explicit RunningApp(const test::AppHome& home)
    {
        QProcessEnvironment environment = home.environment();
        environment.insert(QStringLiteral("ZORVIK_LANGUAGE"), QStringLiteral("en"));
        environment.insert(QStringLiteral("ZORVIK_REDUCE_MOTION"), QStringLiteral("0"));
        m_process.setProcessEnvironment(environment);
        m_process.start(kProgram, { QStringLiteral("--show") });
        m_process.waitForStarted(5000);
    }
    ~RunningApp()
    {
        if (m_process.state() == QProcess::Running) {
            ::kill(pid_t(m_process.processId()), SIGTERM);
            if (!m_process.waitForFinished(10000))
                m_process.kill();
        }
    }
    qint64 pid() const { return m_process.processId(); }
    bool showsPanel() const
    {
        return !output(QStringLiteral("xdotool"),
                       { "search", "--onlyvisible", "--pid", QString::number(pid()), "--name", "^Zorvik$" })
                    .trimmed()
                    .isEmpty();
    }

private:
    QProcess m_process;
};

// MARK: - The program's accessibility tree

/// Runs `body` on the accessibility thread with the application element of
/// process `pid` (null while it has none; its cached values cleared), and
/// waits for its answer.
template <typename T>
T inTreeOf(qint64 pid, std::function<T(AtspiAccessible*)> body)
{
    auto answer = std::make_shared<std::optional<T>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    AtspiThread::shared().invoke([pid, body, answer, done] {
        const zorvik::test::Accessible application = zorvik::test::applicationOf(pid);
        if (application)
            atspi_accessible_clear_cache(application.get());
        *answer = body(application.get());
        done->store(true);
    });
    waitUntil([&] { return done->load(); }, 25000);
    return answer->value_or(T {});
}

QString nameOf(AtspiAccessible* element)
{
    gchar* name = atspi_accessible_get_name(element, nullptr);
    const QString text = QString::fromUtf8(name);
    g_free(name);
    return text;
}

/// Visits every element at or below `element` that shows (windows below the
/// application are visited whatever they show), depth first, until `visit`
/// says stop; the element it stopped at, with a reference, or null.
AtspiAccessible* findShowing(AtspiAccessible* element, const std::function<bool(AtspiAccessible*)>& visit,
                             int depth = 0)
{
    if (depth > 1 && !hasState(element, ATSPI_STATE_SHOWING))
        return nullptr;
    if (visit(element))
        return static_cast<AtspiAccessible*>(g_object_ref(element));
    if (depth > 40)
        return nullptr;
    const gint count = std::min(atspi_accessible_get_child_count(element, nullptr), 300);
    for (gint index = 0; index < count; ++index) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(element, index, nullptr);
        if (!child)
            continue;
        AtspiAccessible* found = findShowing(child, visit, depth + 1);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

/// The names of every element of the program that shows.
QStringList shownNames(qint64 pid)
{
    return inTreeOf<QStringList>(pid, [](AtspiAccessible* application) {
        QStringList names;
        if (application)
            findShowing(application, [&](AtspiAccessible* element) {
                if (const QString name = nameOf(element); !name.isEmpty())
                    names.append(name);
                return false;
            });
        return names;
    });
}

/// Whether `element` is named `name` and, with a role asked for, has it.
bool isNamed(AtspiAccessible* element, const QString& name, std::optional<AtspiRole> role)
{
    return nameOf(element) == name && (!role || atspi_accessible_get_role(element, nullptr) == *role);
}

bool doFirstAction(AtspiAccessible* element)
{
    AtspiAction* action = atspi_accessible_get_action_iface(element);
    if (!action)
        return false;
    GError* error = nullptr;
    const bool done = atspi_action_do_action(action, 0, &error);
    if (error)
        g_error_free(error);
    g_object_unref(action);
    return done;
}

/// Presses the first showing element named `name` (with `role`, if given)
/// through its first action, as a screen reader does.
bool press(qint64 pid, const QString& name, std::optional<AtspiRole> role = std::nullopt)
{
    return inTreeOf<bool>(pid, [name, role](AtspiAccessible* application) {
        if (!application)
            return false;
        AtspiAccessible* target
            = findShowing(application, [&](AtspiAccessible* element) { return isNamed(element, name, role); });
        if (!target)
            return false;
        const bool pressed = doFirstAction(target);
        g_object_unref(target);
        return pressed;
    });
}

/// One reading of a check box, as assistive technology sees it.
struct CheckReading {
    bool checked = false;
    bool animated = false;
    QString description;
    bool gone = false;
    friend bool operator==(const CheckReading&, const CheckReading&) = default;
};

std::ostream& operator<<(std::ostream& out, const CheckReading& reading)
{
    if (reading.gone)
        return out << "[gone]";
    return out << '[' << (reading.checked ? "checked" : "open") << (reading.animated ? ", animated" : "") << ", \""
               << reading.description.toStdString() << "\"]";
}

CheckReading read(AtspiAccessible* box)
{
    atspi_accessible_clear_cache(box);
    CheckReading reading;
    AtspiStateSet* states = atspi_accessible_get_state_set(box);
    reading.gone = !states || atspi_state_set_contains(states, ATSPI_STATE_DEFUNCT);
    if (states) {
        reading.checked = atspi_state_set_contains(states, ATSPI_STATE_CHECKED);
        reading.animated = atspi_state_set_contains(states, ATSPI_STATE_ANIMATED);
        g_object_unref(states);
    }
    GError* error = nullptr;
    gchar* description = atspi_accessible_get_description(box, &error);
    if (error) {
        reading.gone = true;
        g_error_free(error);
    }
    reading.description = QString::fromUtf8(description);
    g_free(description);
    return reading;
}

/// Ticks the check box named `name` through its first action and reads it
/// until it shows as done and still (or five seconds pass): every distinct
/// reading in order, the one before the tick first. Empty: no such box.
QList<CheckReading> tickAndWatch(qint64 pid, const QString& name)
{
    return inTreeOf<QList<CheckReading>>(pid, [name](AtspiAccessible* application) {
        QList<CheckReading> readings;
        if (!application)
            return readings;
        AtspiAccessible* box = findShowing(
            application, [&](AtspiAccessible* element) { return isNamed(element, name, ATSPI_ROLE_CHECK_BOX); });
        if (!box)
            return readings;
        readings.append(read(box));
        if (doFirstAction(box)) {
            // Read on this thread without pause: the completion plays for 0.28 s.
            const gint64 end = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
            while (g_get_monotonic_time() < end) {
                const CheckReading reading = read(box);
                if (!(reading == readings.last()))
                    readings.append(reading);
                if (reading.gone || (reading.checked && !reading.animated && readings.size() > 1))
                    break;
            }
        }
        g_object_unref(box);
        return readings;
    });
}

/// The operations in the program's diagnostic log with their outcomes.
QString diagnostics(const test::AppHome& home)
{
    QStringList result;
    QFile file(home.path() + QStringLiteral("/.local/state/Zorvik/diagnostics.0.jsonl"));
    if (file.open(QIODevice::ReadOnly))
        for (const QByteArray& line : file.readAll().split('\n'))
            if (const QJsonObject record = QJsonDocument::fromJson(line).object(); !record.isEmpty())
                result.append(QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact)));
    return result.join(QLatin1Char('\n'));
}

QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(HomeCardsDesktop, SavedMomentsOpenedWithShowMoreStayOpenAcrossHistoryUpdates)
{
    ZORVIK_REQUIRE_DESKTOP();
    test::AppHome home;
    QStringList moments { QStringLiteral("Sketched the garden plan"), QStringLiteral("Called the plumber"),
                          QStringLiteral("Sorted the receipts") };
    {
        Seed seed(home);
        ASSERT_TRUE(seed.isReady());
        // Two rows while collapsed.
        seed.showCards({ { QStringLiteral("builtin.savedMoments"), HomeWidgetKind::Case::savedMoments, true, 2 } });
        ASSERT_EQ(seed.saveMoments(moments).size(), moments.size());
    }
    RunningApp app(home);
    ASSERT_TRUE(waitUntil([&] { return app.showsPanel(); }, 20000)) << "no panel";
    QStringList names;
    ASSERT_TRUE(waitUntil(
        [&] {
            names = shownNames(app.pid());
            return names.contains(QStringLiteral("Show more"));
        },
        20000))
        << names.join(" | ").toStdString();
    EXPECT_EQ(std::count_if(moments.begin(), moments.end(), [&](const QString& note) { return names.contains(note); }), 2);

    ASSERT_TRUE(press(app.pid(), QStringLiteral("Show more")));
    const auto expanded = [&] {
        names = shownNames(app.pid());
        return names.contains(QStringLiteral("Show less")) && !names.contains(QStringLiteral("Show more"))
            && std::all_of(moments.begin(), moments.end(), [&](const QString& note) { return names.contains(note); });
    };
    ASSERT_TRUE(waitUntil(expanded, 10000)) << names.join(" | ").toStdString();

    // Three history updates: a moment saved with the "+" of the timeline each time.
    for (int update = 1; update <= 3; ++update) {
        SCOPED_TRACE(update);
        const QString note = QStringLiteral("Kept moment %1").arg(update);
        ASSERT_TRUE(press(app.pid(), QStringLiteral("Timeline"), ATSPI_ROLE_PAGE_TAB));
        ASSERT_TRUE(waitUntil([&] { return shownNames(app.pid()).contains(QStringLiteral("Add a note")); }, 10000));
        const int windows = visibleWindows(app.pid());
        ASSERT_TRUE(press(app.pid(), QStringLiteral("Add a note")));
        ASSERT_TRUE(waitUntil([&] { return visibleWindows(app.pid()) > windows; }, 10000)) << "no note editor";
        // The editor has the keyboard.
        output(QStringLiteral("xdotool"), { "type", "--delay", "20", note });
        output(QStringLiteral("xdotool"), { "key", "ctrl+Return" });
        ASSERT_TRUE(waitUntil([&] { return visibleWindows(app.pid()) == windows; }, 10000)) << "the editor stayed open";
        ASSERT_TRUE(press(app.pid(), QStringLiteral("Chat"), ATSPI_ROLE_PAGE_TAB));
        moments.append(note);
        EXPECT_TRUE(waitUntil(expanded, 10000))
            << "the card did not show every moment, or closed: " << names.join(" | ").toStdString();
    }
}

TEST(HomeCardsDesktop, ATickedToDoPlaysItsCompletionForAScreenReader)
{
    ZORVIK_REQUIRE_DESKTOP();
    test::AppHome home;
    FakeModelServer endpoint;
    {
        Seed seed(home);
        ASSERT_TRUE(seed.isReady());
        seed.showCards({ { QStringLiteral("builtin.tomorrowSuggestions"), HomeWidgetKind::Case::tomorrowSuggestions,
                           true, 3 } });
        const QStringList ids = seed.saveMoments({ QStringLiteral("Venue quotes are in, pick one tomorrow") });
        ASSERT_EQ(ids.size(), 1);
        // The model lists the to-dos, adds two from the moment and is done.
        const auto create = [&](const char* id, const char* text) {
            return ModelToolCall { id, "create_todo",
                                   compact({ { "text", text },
                                             { "sourceEventIDs", QJsonArray { ids.first() } },
                                             { "reason", "Said in the saved moment" } }) };
        };
        endpoint.enqueue(FakeReply::toolCalls({ ModelToolCall { "c1", "list_todos", "{}" } }));
        endpoint.enqueue(FakeReply::toolCalls({ create("c2", "Book the venue"), create("c3", "Send the quotes") }));
        endpoint.enqueue(FakeReply::completion(QStringLiteral("Done.")));
        ASSERT_TRUE(seed.connectModel(endpoint.baseURL()));
    }
    RunningApp app(home);
    ASSERT_TRUE(waitUntil([&] { return app.showsPanel(); }, 20000)) << "no panel";
    QStringList names;
    ASSERT_TRUE(waitUntil(
        [&] {
            names = shownNames(app.pid());
            return names.contains(QStringLiteral("Book the venue")) && names.contains(QStringLiteral("Send the quotes"));
        },
        20000))
        << "no suggestions after " << endpoint.requestCount() << " requests: " << names.join(" | ").toStdString()
        << '\n' << diagnostics(home).toStdString();

    const QList<CheckReading> readings = tickAndWatch(app.pid(), QStringLiteral("Book the venue"));
    std::ostringstream seen;
    for (const CheckReading& reading : readings)
        seen << reading << ' ';
    ASSERT_GE(readings.size(), 2) << "no check box, or nothing changed: " << seen.str();
    EXPECT_EQ(readings.first(), (CheckReading { false, false, QStringLiteral("Incomplete"), false }));
    // Checked at once, drawn while it plays, and the same box at the end.
    EXPECT_TRUE(std::any_of(readings.begin(), readings.end(),
                            [](const CheckReading& reading) { return reading.checked && reading.animated; }))
        << "the completion did not play: " << seen.str();
    EXPECT_EQ(readings.last(), (CheckReading { true, false, QStringLiteral("Completed"), false })) << seen.str();
    EXPECT_EQ(endpoint.requestCount(), 3);
}
