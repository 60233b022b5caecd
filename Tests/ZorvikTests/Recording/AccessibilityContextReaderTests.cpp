#include "Platform/AccessibilityContextReader.h"

#include "Fakes/FakeAccessibility.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>

namespace zorvik {
namespace {

using test::FakeAccessibilityDesktop;
using test::FakeAccessibilityElement;
using test::FakeAccessibilityWorker;
using test::fakeElement;

constexpr qint64 pid = 4242;

CapturePolicy policy(bool titles, bool content, bool browsers = true, QSet<QString> excluded = {})
{
    return CapturePolicy(std::move(excluded), browsers, titles, content, {});
}

RunningApplication application(const QString& id, std::optional<QString> title = QStringLiteral("Report.txt — Editor"))
{
    RunningApplication app;
    app.processID = pid;
    app.applicationID = id;
    app.localizedName = QStringLiteral("Text Editor");
    app.className = QStringLiteral("Editor");
    app.windowTitle = std::move(title);
    return app;
}

struct Scene {
    FakeAccessibilityDesktop desktop;
    std::shared_ptr<FakeAccessibilityElement> window = fakeElement(AccessibilityRole::frame, QStringLiteral("Frame name"));
    std::shared_ptr<FakeAccessibilityElement> focus = fakeElement(AccessibilityRole::entry);

    Scene()
    {
        FakeAccessibilityDesktop::Process process;
        process.application = fakeElement(AccessibilityRole::application, QStringLiteral("editor-accessible"));
        process.focused = AccessibilityRead<AccessibilityElementRef>::of(focus);
        process.window = AccessibilityRead<AccessibilityElementRef>::of(window);
        process.document = AccessibilityRead<QString>::of(QStringLiteral("file:///home/me/Report.txt"));
        desktop.processes.insert(pid, process);
    }
};

// What reaches the context over policy × focus × browser × title, with the
// judgements beside it.
TEST(AccessibilityContextReader, PolicyFocusBrowserAndTitleTable)
{
    enum class Focus { known, password, unknownRole, none, secureInput };
    struct Row {
        const char* name;
        bool titles;
        bool content;
        const char* appID;
        Focus focus;
        QString title;
        bool known;
        bool sensitive;
        bool isPrivate;
        std::optional<QString> windowTitle;
        bool hasSource;
    };
    const QString plain = QStringLiteral("Report.txt — Editor");
    const QString privateTitle = QStringLiteral("Start page — Mozilla Firefox Private Browsing");
    const QString chineseMarker = QStringLiteral("新标签页 - 隐身");
    const Row rows[] = {
        { "editor, titles on", true, true, "org.gnome.TextEditor", Focus::known, plain, true, false, false, plain, true },
        { "editor, titles off", false, true, "org.gnome.TextEditor", Focus::known, plain, true, false, false, {}, false },
        { "password field", true, true, "org.gnome.TextEditor", Focus::password, plain, true, true, false, {}, false },
        { "secure input elsewhere", true, true, "org.gnome.TextEditor", Focus::secureInput, plain, true, true, false, {},
          false },
        { "role unreadable", true, true, "org.gnome.TextEditor", Focus::unknownRole, plain, false, false, false, {},
          false },
        { "no focus known", true, true, "org.gnome.TextEditor", Focus::none, plain, false, false, false, {}, false },
        { "browser, titles on", true, true, "firefox-esr", Focus::known, plain, true, false, false, plain, true },
        { "private browser window keeps its title", true, true, "firefox-esr", Focus::known, privateTitle, true, false,
          true, privateTitle, false },
        { "private letters in any case", true, true, "chromium", Focus::known, QStringLiteral("New Tab (INCOGNITO)"), true,
          false, true, QStringLiteral("New Tab (INCOGNITO)"), false },
        { "titles off, content on: title read for the test only", false, true, "chromium", Focus::known, chineseMarker,
          true, false, true, {}, false },
        { "titles off, content off: nothing read", false, false, "chromium", Focus::known, chineseMarker, true, false,
          false, {}, false },
        { "marker in a non-browser", true, true, "org.gnome.TextEditor", Focus::known, privateTitle, true, false, false,
          privateTitle, true },
        { "browser with unknown focus", true, true, "firefox", Focus::none, privateTitle, false, false, false, {}, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        switch (row.focus) {
        case Focus::known:
            break;
        case Focus::password:
            scene.focus->roleRead = AccessibilityRead<AccessibilityRole>::of(AccessibilityRole::passwordText);
            break;
        case Focus::secureInput:
            scene.desktop.secureInput = true;
            break;
        case Focus::unknownRole:
            scene.focus->roleRead = AccessibilityRead<AccessibilityRole>::failed();
            break;
        case Focus::none:
            scene.desktop.processes[pid].focused = AccessibilityRead<AccessibilityElementRef>::absent();
            break;
        }
        const std::optional<AccessibilityContextSnapshot> result = AccessibilityContextReader::snapshot(
            application(QString::fromLatin1(row.appID), row.title), policy(row.titles, row.content), scene.desktop);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->context.applicationID, QString::fromLatin1(row.appID));
        EXPECT_EQ(result->context.applicationName, QStringLiteral("Text Editor"));
        EXPECT_EQ(result->focusIsKnown, row.known);
        EXPECT_EQ(result->isSensitiveContext, row.sensitive);
        EXPECT_EQ(result->isLikelyPrivateBrowsing, row.isPrivate);
        EXPECT_EQ(result->context.windowTitle, row.windowTitle);
        EXPECT_EQ(result->context.source.has_value(), row.hasSource);
        if (row.hasSource) {
            EXPECT_EQ(result->context.source->location(), QStringLiteral("/home/me/Report.txt"));
        }
        EXPECT_EQ(result->window, scene.window);
        EXPECT_EQ(scene.desktop.timeouts, std::vector<double> { 0.1 });
    }
}

// An application that is not in front (our panel is) has no active window:
// with the window system's place of its window it is read through that window
// and the focus it kept, so that its title is known and a browser is not taken
// for a private window. So is the active window an appshot reads while the
// key grab of its shortcut has taken the window's focus.
TEST(AccessibilityContextReader, AnApplicationNotInFrontIsReadThroughItsHintedWindow)
{
    enum class Case { hinted, withoutHint, keptFocusIsPassword, activeWindowWins, noKeptFocus, grabbed, grabbedUnhinted };
    struct Row {
        const char* name;
        Case scenario;
        const char* appID;
        bool known;
        bool sensitive;
        bool hintedWindow;
        bool title;
    };
    const Row rows[] = {
        { "hinted window with its kept focus", Case::hinted, "org.gnome.TextEditor", true, false, true, true },
        { "a browser so is no unknown focus", Case::hinted, "firefox-esr", true, false, true, true },
        { "without a hint nothing is known", Case::withoutHint, "firefox-esr", false, false, false, false },
        { "a kept password focus is sensitive", Case::keptFocusIsPassword, "org.gnome.TextEditor", true, true, true,
          false },
        { "an active window is read as always", Case::activeWindowWins, "org.gnome.TextEditor", true, false, false,
          true },
        { "no kept focus leaves the focus unknown", Case::noKeptFocus, "firefox-esr", false, false, true, false },
        // The active window while the shortcut's key grab took its focus.
        { "an active window without a focus keeps its focus", Case::grabbed, "org.gnome.TextEditor", true, false,
          false, true },
        { "so only for an appshot's read", Case::grabbedUnhinted, "org.gnome.TextEditor", false, false, false,
          false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        FakeAccessibilityDesktop::Process& process = scene.desktop.processes[pid];
        auto inactive = fakeElement(AccessibilityRole::frame, QStringLiteral("Inactive frame"));
        auto kept = fakeElement(AccessibilityRole::entry);
        process.windowAtPlace = AccessibilityRead<AccessibilityElementRef>::of(inactive);
        process.keptFocus = AccessibilityRead<AccessibilityElementRef>::of(kept);
        if (row.scenario == Case::grabbed || row.scenario == Case::grabbedUnhinted) {
            process.focused = AccessibilityRead<AccessibilityElementRef>::absent();
        } else if (row.scenario != Case::activeWindowWins) {
            process.window = AccessibilityRead<AccessibilityElementRef>::absent();
            process.focused = AccessibilityRead<AccessibilityElementRef>::absent();
        }
        if (row.scenario == Case::keptFocusIsPassword)
            kept->roleRead = AccessibilityRead<AccessibilityRole>::of(AccessibilityRole::passwordText);
        if (row.scenario == Case::noKeptFocus)
            process.keptFocus = AccessibilityRead<AccessibilityElementRef>::absent();
        std::optional<AccessibilityContextReader::WindowHint> hint;
        if (row.scenario != Case::withoutHint && row.scenario != Case::grabbedUnhinted)
            hint = AccessibilityContextReader::WindowHint { QRect(10, 20, 640, 480), QStringLiteral("Report.txt — Editor") };

        const auto result = AccessibilityContextReader::snapshot(application(QString::fromLatin1(row.appID)),
                                                                 policy(true, true), scene.desktop, {}, hint);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->focusIsKnown, row.known);
        EXPECT_EQ(result->isSensitiveContext, row.sensitive);
        EXPECT_EQ(result->window == AccessibilityElementRef(inactive), row.hintedWindow);
        EXPECT_EQ(result->context.windowTitle.has_value(), row.title);
    }
}

TEST(AccessibilityContextReader, ApplicationsThatMayNotBeRecordedGiveNothingWithoutAnyRead)
{
    struct Row {
        const char* name;
        RunningApplication app;
        CapturePolicy policy;
    };
    RunningApplication noID = application(QStringLiteral("x"));
    noID.applicationID.reset();
    RunningApplication own = application(QStringLiteral("org.gnome.TextEditor"));
    own.isCurrentProcess = true;
    const Row rows[] = {
        { "no application id", noID, policy(true, true) },
        { "browser while browsers are off", application(QStringLiteral("firefox-esr")), policy(true, true, false) },
        { "excluded application", application(QStringLiteral("org.gnome.TextEditor")),
          policy(true, true, true, { QStringLiteral("org.gnome.TextEditor") }) },
        { "protected application", application(QStringLiteral("org.keepassxc.KeePassXC")), policy(true, true) },
        { "this process", own, policy(true, true) },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Scene scene;
        EXPECT_FALSE(AccessibilityContextReader::snapshot(row.app, row.policy, scene.desktop));
        EXPECT_EQ(scene.desktop.calls, 0);
    }
}

TEST(AccessibilityContextReader, LengthsAreCutInCharactersAndTheMarkerSearchStopsAt2048)
{
    Scene scene;
    // 400 characters, each a letter with a combining accent (two UTF-16 units).
    QString longTitle;
    for (int i = 0; i < 400; ++i)
        longTitle += QStringLiteral("e\u0301");
    auto app = application(QStringLiteral("org.gnome.TextEditor"), longTitle);
    app.localizedName = QString(250, QLatin1Char('n'));
    auto result = AccessibilityContextReader::snapshot(app, policy(true, true), scene.desktop);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result->context.windowTitle, longTitle.left(600));
    EXPECT_EQ(result->context.applicationName, QString(200, QLatin1Char('n')));

    // A marker that ends with the 2,048th character counts; one that starts after it does not.
    const QString late = QString(2048, QLatin1Char('a')) + QStringLiteral("incognito");
    const QString early = QString(2039, QLatin1Char('a')) + QStringLiteral("incognito");
    EXPECT_FALSE(AccessibilityContextReader::snapshot(application(QStringLiteral("chromium"), late), policy(true, true),
                                                      scene.desktop)
                     ->isLikelyPrivateBrowsing);
    EXPECT_TRUE(AccessibilityContextReader::snapshot(application(QStringLiteral("chromium"), early), policy(true, true),
                                                     scene.desktop)
                    ->isLikelyPrivateBrowsing);

    // A 100,000-character title is cut, not refused.
    result = AccessibilityContextReader::snapshot(
        application(QStringLiteral("org.gnome.TextEditor"), QString(100000, QLatin1Char('t'))), policy(true, true),
        scene.desktop);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->context.windowTitle->size(), 300);
}

TEST(AccessibilityContextReader, NamesAndTitlesFallBackInOrder)
{
    Scene scene;
    // Without a desktop-entry name the application element's name is used, then the class, then the id.
    auto app = application(QStringLiteral("org.gnome.TextEditor"), std::nullopt);
    app.localizedName.reset();
    auto result = AccessibilityContextReader::snapshot(app, policy(true, true), scene.desktop);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->context.applicationName, QStringLiteral("editor-accessible"));
    // Without a window-system title the window element's name is the title.
    EXPECT_EQ(result->context.windowTitle, QStringLiteral("Frame name"));

    scene.desktop.processes[pid].application = nullptr;
    EXPECT_EQ(AccessibilityContextReader::snapshot(app, policy(true, true), scene.desktop)->context.applicationName,
              QStringLiteral("Editor"));
    app.className.clear();
    EXPECT_EQ(AccessibilityContextReader::snapshot(app, policy(true, true), scene.desktop)->context.applicationName,
              QStringLiteral("org.gnome.TextEditor"));

    // A document that is no file or web address gives no source.
    scene.desktop.processes[pid].document = AccessibilityRead<QString>::of(QStringLiteral("about:blank"));
    EXPECT_FALSE(AccessibilityContextReader::snapshot(app, policy(true, true), scene.desktop)->context.source);
}

TEST(AccessibilityContextReader, ReadsCutShortByTheDeadlineGiveTheUndeterminedSnapshot)
{
    Scene scene;
    int asked = 0;
    const auto result = AccessibilityContextReader::snapshot(application(QStringLiteral("org.gnome.TextEditor")),
                                                             policy(true, true), scene.desktop,
                                                             [&asked] { return ++asked > 2; });
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->focusIsKnown);
    EXPECT_FALSE(result->context.windowTitle);
    EXPECT_FALSE(result->context.source);
    EXPECT_FALSE(result->window);
    EXPECT_EQ(result->context.applicationName, QStringLiteral("Text Editor"));
}

// A hung application (its reads never return in time) answers the main thread
// at the deadline with the unread snapshot, and the event loop keeps
// running meanwhile.
TEST(AccessibilityContextReader, HungApplicationAnswersAtTheDeadlineWithoutBlockingTheCaller)
{
    Scene scene;
    std::binary_semaphore release(0);
    scene.focus->onRead = [&release] { release.acquire(); };
    FakeAccessibilityWorker worker(scene.desktop);
    QObject receiver;

    std::optional<std::optional<AccessibilityContextSnapshot>> answer;
    int answers = 0;
    QElapsedTimer clock;
    clock.start();
    AccessibilityContextReader::requestSnapshot(worker, application(QStringLiteral("org.gnome.TextEditor")),
                                                policy(true, true), &receiver,
                                                [&](std::optional<AccessibilityContextSnapshot> snapshot) {
                                                    answer = snapshot;
                                                    ++answers;
                                                });
    EXPECT_FALSE(answer) << "the request returned before any read";

    qint64 longestGap = 0;
    qint64 last = clock.elapsed();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    ticker.start(5);
    while (!answer && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    const qint64 answeredAfter = clock.elapsed();
    release.release();

    ASSERT_TRUE(answer);
    ASSERT_TRUE(*answer);
    EXPECT_FALSE((*answer)->focusIsKnown);
    EXPECT_TRUE((*answer)->titleIsUnread) << "a read that ran out of time is no change of title";
    EXPECT_EQ((*answer)->context.applicationID, QStringLiteral("org.gnome.TextEditor"));
    EXPECT_GE(answeredAfter, qint64(AccessibilityContextReader::snapshotTimeout * 1000) - 20);
    EXPECT_LT(answeredAfter, qint64(AccessibilityContextReader::snapshotTimeout * 1000) + 500);
    EXPECT_LT(longestGap, 300) << "the caller waited for the hung read";

    // The late result of the hung read is dropped: still one answer.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answers, 1);
}

TEST(AccessibilityContextReader, RequestForAnApplicationThatMayNotBeRecordedAnswersNothingThroughTheLoop)
{
    Scene scene;
    FakeAccessibilityWorker worker(scene.desktop);
    QObject receiver;
    int answers = 0;
    std::optional<AccessibilityContextSnapshot> answer = AccessibilityContextSnapshot {};
    AccessibilityContextReader::requestSnapshot(worker, application(QStringLiteral("firefox")), policy(true, true, false),
                                                &receiver, [&](std::optional<AccessibilityContextSnapshot> snapshot) {
                                                    answer = snapshot;
                                                    ++answers;
                                                });
    EXPECT_EQ(answers, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(answer);
    EXPECT_EQ(worker.jobsRun.load(), 0);
}

TEST(AccessibilityContextReader, NoAnswerAfterTheReceiverIsGone)
{
    Scene scene;
    FakeAccessibilityWorker worker(scene.desktop);
    int answers = 0;
    {
        QObject receiver;
        AccessibilityContextReader::requestSnapshot(worker, application(QStringLiteral("org.gnome.TextEditor")),
                                                    policy(true, true), &receiver,
                                                    [&](std::optional<AccessibilityContextSnapshot>) { ++answers; });
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 100)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace zorvik
