#include "AtspiObjects.h"
#include "DesktopSession.h"
#include "FakeModelServer.h"
#include "TemporaryKeyring.h"
#include "TestSupport.h"

#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Chat/ChatComposer.h"
#include "Chat/ChatMessageRow.h"
#include "Chat/CompactChatSession.h"
#include "Chat/ChatResponseStatus.h"
#include "Chat/CompactChatView.h"
#include "Panel/PanelPages.h"
#include "Platform/AccessibilityJob.h"
#include "Platform/Linux/AtspiThread.h"
#include "Panel/ZorvikViewController.h"
#include "Motion.h"

#include "ActivityStore.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "UserDefaults.h"

#include <QAction>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <atspi/atspi.h>

#include <atomic>
#include <memory>
#include <unistd.h>

using namespace zorvik;
using zorvik::test::waitUntil;

namespace {

/// The panel in this process over a history of its own, in a home of its own.
class ChatDesktop : public ::testing::Test {
protected:
    /// The recording controller over the home's history. No background work:
    /// the recap and to-do services stay off and ask the endpoint nothing.
    void open()
    {
        service = std::make_unique<ActivityService>(
            false, defaults, QUrl::fromLocalFile(home.path() + "/.local/share/Zorvik/activity.sqlite"), log, false);
        ASSERT_TRUE(waitUntil([&] { return service->store() != nullptr; }, 10000));
    }

    /// One saved moment in the text editor, as stored.
    std::optional<ActivityEvent> saveMoment()
    {
        service->saveMoment({ "org.gnome.TextEditor", "Text Editor", QStringLiteral("report.md"), std::nullopt },
                            QStringLiteral("Finished the quarterly report draft"));
        std::optional<ActivityEvent> moment;
        EXPECT_TRUE(waitUntil(
            [&] {
                const QList<ActivityEvent> events
                    = service->store()->events(Clock::system()->now(), DayCalendar::system(), 10);
                if (!events.isEmpty())
                    moment = events.first();
                return moment.has_value();
            },
            10000))
            << "the moment was not stored";
        return moment;
    }

    test::TemporaryHome home;
    UserDefaults defaults { home.path() + "/.config/app.zorvik.mac.conf" };
    DiagnosticLog log { home.path() + "/log", DiagnosticLog::kDefaultMaxFileBytes, DiagnosticLog::kDefaultMaxFiles,
                        DiagnosticLog::kDefaultRetentionDays, nullptr, Clock::system() };
    std::unique_ptr<ActivityService> service;
};

/// The panel's AI page, noting which recorded events it was asked to show.
class RecordingAIPage final : public AIPage {
public:
    RecordingAIPage(std::unique_ptr<AIPage> page, QStringList& shown)
        : m_page(std::move(page))
        , m_shown(shown)
    {
        m_page->onBack = [this] {
            if (onBack)
                onBack();
        };
    }
    QWidget* view() override { return m_page->view(); }
    void setBackTitle(const QString& title) override { m_page->setBackTitle(title); }
    void prepareToShow() override { m_page->prepareToShow(); }
    void showSource(const QString& id) override
    {
        m_shown.append(id);
        m_page->showSource(id);
    }

private:
    std::unique_ptr<AIPage> m_page;
    QStringList& m_shown;
};

/// One element of the application's accessibility tree.
struct Node {
    AccessibilityRole role;
    QString name;
    bool focusable = false;
};

/// Every named element of this process's tree, read on the accessibility thread.
QList<Node> accessibilityTree()
{
    QObject receiver;
    std::optional<std::optional<QList<Node>>> answer;
    const qint64 pid = getpid();
    AtspiThread::shared().run<QList<Node>>(
        20.0, &receiver,
        [pid](AccessibilityJob& job) {
            QList<Node> nodes;
            QList<std::pair<AccessibilityElementRef, int>> pending;
            if (AccessibilityElementRef application = job.desktop().application(pid))
                pending.append({ application, 0 });
            while (!pending.isEmpty() && nodes.size() < 4000 && !job.expired()) {
                auto [element, depth] = pending.takeFirst();
                const AccessibilityStates states = element->states().optional().value_or(AccessibilityStates {});
                if (!states.showing && depth > 1)
                    continue;
                const QString name = element->name().optional().value_or(QString());
                if (!name.isEmpty())
                    nodes.append({ element->role().optional().value_or(AccessibilityRole {}), name, states.focusable });
                const int children = std::min(element->childCount().optional().value_or(0), 200);
                for (int i = 0; i < children && depth < 40; ++i)
                    if (auto child = element->child(i).optional(); child && *child)
                        pending.append({ *child, depth + 1 });
            }
            return nodes;
        },
        [&](std::optional<QList<Node>> nodes) { answer = nodes; });
    waitUntil([&] { return answer.has_value(); }, 25000);
    return answer && *answer ? **answer : QList<Node>();
}

bool hasFocusable(const QList<Node>& nodes, const QString& name)
{
    return std::any_of(nodes.begin(), nodes.end(),
                       [&](const Node& node) { return node.name == name && node.focusable; });
}

/// The first element named `name` at or below `root` (depth first), with a reference.
AtspiAccessible* findNamed(AtspiAccessible* root, const QString& name, int depth = 0)
{
    gchar* own = atspi_accessible_get_name(root, nullptr);
    const bool match = own && QString::fromUtf8(own) == name;
    g_free(own);
    if (match)
        return static_cast<AtspiAccessible*>(g_object_ref(root));
    if (depth > 40)
        return nullptr;
    const gint count = std::min(atspi_accessible_get_child_count(root, nullptr), 200);
    for (gint index = 0; index < count; ++index) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(root, index, nullptr);
        if (!child)
            continue;
        AtspiAccessible* found = findNamed(child, name, depth + 1);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

/// Walks this process's accessibility tree down `path` (each name looked up
/// below the one before) and invokes the first action of the last element,
/// as a screen reader does. Runs on the accessibility thread while the main
/// thread answers.
bool pressInTree(const QStringList& path)
{
    const qint64 pid = getpid();
    auto done = std::make_shared<std::atomic<int>>(0);
    AtspiThread::shared().invoke([pid, path, done] {
        bool pressed = false;
        const zorvik::test::Accessible application = zorvik::test::applicationOf(pid);
        AtspiAccessible* current = nullptr;
        if (application) {
            atspi_accessible_clear_cache(application.get());
            current = static_cast<AtspiAccessible*>(g_object_ref(application.get()));
        }
        for (const QString& name : path) {
            if (!current)
                break;
            AtspiAccessible* next = findNamed(current, name);
            g_object_unref(current);
            current = next;
        }
        if (current) {
            if (AtspiAction* action = atspi_accessible_get_action_iface(current)) {
                GError* error = nullptr;
                pressed = atspi_action_do_action(action, 0, &error);
                if (error)
                    g_error_free(error);
                g_object_unref(action);
            }
            g_object_unref(current);
        }
        done->store(pressed ? 1 : -1);
    });
    waitUntil([&] { return done->load() != 0; }, 25000);
    return done->load() == 1;
}

QString envelope(const QString& text, const QString& source)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject { { "text", text },
                                                         { "sourceEventIDs", QJsonArray { source } },
                                                         { "evidenceStatus", "supported" } })
                                 .toJson(QJsonDocument::Compact));
}

/// The endpoint's part in one answer: one list of the day, the end of the
/// search, then `answer` citing `source` (held back until `released`, when given).
void scriptAnswer(FakeModelServer& endpoint, const QString& answer, const QString& source,
                  std::shared_ptr<std::atomic<bool>> released = nullptr)
{
    endpoint.enqueue(FakeReply::toolCalls({ ModelToolCall { "call-1", "list_activity", "{}" } }));
    endpoint.enqueue(FakeReply::completion(QStringLiteral("That is enough to answer.")));
    FakeReply reply = FakeReply::completion(envelope(answer, source));
    reply.releasedWhen = std::move(released);
    endpoint.enqueue(reply);
}

/// The app's AI set up for `endpoint`, its key `key` saved in the keyring.
AIService& useEndpoint(ActivityService& activity, const FakeModelServer& endpoint, const QString& key)
{
    AIService& ai = AIService::shared(activity);
    AIConfiguration configuration = ai.configuration();
    configuration.baseURL = endpoint.baseURL();
    configuration.model = QStringLiteral("test-model");
    configuration.cloudEnabled = true;
    ai.saveConfiguration(configuration, key);
    return ai;
}

} // namespace

TEST_F(ChatDesktop, ATypedQuestionIsAnsweredAndItsSourceOpensTheCitedEvent)
{
    ZORVIK_REQUIRE_DESKTOP();
    ASSERT_NO_FATAL_FAILURE(open());
    // A history: one saved moment in the text editor.
    std::optional<ActivityEvent> moment;
    ASSERT_NO_FATAL_FAILURE(moment = saveMoment());

    FakeModelServer endpoint;
    const QString answer = QStringLiteral("You finished the quarterly report draft in Text Editor.");
    scriptAnswer(endpoint, answer, moment->id);
    AIService& ai = useEndpoint(*service, endpoint, QStringLiteral("sk-desktop-chat"));
    ASSERT_TRUE(waitUntil([&] { return ai.hasAPIKey(ai.configuration()); }, 10000));

    QStringList shownSources;
    PanelPages pages = PanelPages::available();
    const auto makeAI = pages.makeAI;
    pages.makeAI = [makeAI, &shownSources](const PanelPageSetup& setup) -> std::unique_ptr<AIPage> {
        return std::make_unique<RecordingAIPage>(makeAI(setup), shownSources);
    };
    auto root = std::make_unique<ZorvikViewController>(*service, log, std::move(pages));
    root->resize(ZorvikViewController::preferredSize);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    root->activateWindow();
    root->showPage(ZorvikViewController::Page::chat, false);
    auto* page = root->findChild<CompactChatView*>();
    ASSERT_NE(page, nullptr);
    ChatComposerTextView* editor = &page->composer()->editor();
    ASSERT_TRUE(waitUntil([&] { return page->composerArrived(); }, 3000));
    editor->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(waitUntil([&] { return editor->hasFocus(); }));

    const QString question = QStringLiteral("What did I finish today?");
    QTest::keyClicks(editor, question);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return page->session().messages().size() == 2 && !page->session().isRunning(); }, 20000));
    EXPECT_EQ(endpoint.requestCount(), 3);
    EXPECT_EQ(page->session().messages()[0].text, question);
    EXPECT_EQ(page->session().messages()[1].text, answer);
    EXPECT_EQ(page->session().messages()[1].sourceEventIDs, QStringList { moment->id });

    // The sources menu appears once the reveal ends; its one item opens the cited event.
    ChatMessageRow* reply = page->row(page->session().messages()[1].id);
    ASSERT_NE(reply, nullptr);
    ASSERT_TRUE(waitUntil([&] { return reply->sourcesButton() != nullptr; }, 8000));
    QToolButton* sources = reply->sourcesButton();
    EXPECT_EQ(sources->text(), "Sources (1)");

    // Keyboard and assistive technology reach the composer, send, both messages and the sources menu.
    const QList<Node> tree = accessibilityTree();
    for (const QString& name : { QStringLiteral("Message to AI"), question, answer, QStringLiteral("Sources (1)") })
        EXPECT_TRUE(hasFocusable(tree, name)) << name.toStdString();
    EXPECT_TRUE(std::any_of(tree.begin(), tree.end(), [](const Node& node) {
        return node.name == QLatin1String("Send message") || node.name == QLatin1String("Stop response");
    }));
    QStringList reached;
    editor->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 40; ++step) {
        // Through the window, as the keyboard's events arrive.
        QTest::keyClick(root->windowHandle(), Qt::Key_Tab);
        QTest::qWait(30);
        if (QWidget* focused = QApplication::focusWidget())
            reached.append(focused->accessibleName());
    }
    for (const QString& name : { question, answer, QStringLiteral("Sources (1)"), QStringLiteral("Message to AI") })
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " not reached by Tab: "
                                            << reached.join(" | ").toStdString();

    ASSERT_NE(sources->menu(), nullptr);
    ASSERT_EQ(sources->menu()->actions().size(), 1);
    EXPECT_EQ(sources->menu()->actions()[0]->text(), "Source 1");
    // A screen reader opens the menu from the button, finds the menu below it and presses its item.
    ASSERT_TRUE(pressInTree({ QStringLiteral("Sources (1)") }));
    ASSERT_TRUE(waitUntil([&] { return sources->menu()->isVisible(); }));
    ASSERT_TRUE(waitUntil([&] { return pressInTree({ QStringLiteral("Sources (1)"), QStringLiteral("Source 1") }); }));
    ASSERT_TRUE(waitUntil([&] { return root->page() == ZorvikViewController::Page::ai; }));
    EXPECT_EQ(shownSources, QStringList { moment->id });
    // The AI page shows the cited event itself.
    const auto shown = [&root](const char* name) -> QString {
        if (auto* text = root->findChild<QTextEdit*>(QString::fromUtf8(name)))
            return text->toPlainText();
        if (auto* label = root->findChild<QLabel*>(QString::fromUtf8(name)))
            return label->text();
        return QStringLiteral("<none>");
    };
    ASSERT_TRUE(waitUntil([&] { return shown("ai-source-record") != QStringLiteral("<none>"); }));
    EXPECT_EQ(shown("ai-source-application"), QStringLiteral("Text Editor"));
    EXPECT_EQ(shown("ai-source-window"), QStringLiteral("report.md"));
    EXPECT_TRUE(shown("ai-source-text").contains(QStringLiteral("Finished the quarterly report draft")));
    EXPECT_EQ(shown("ai-source-record"), QStringLiteral("Original local record · ") + moment->id);
    root.reset();
}

TEST_F(ChatDesktop, WhileTheKeyringAsksForItsPasswordThePanelSaysSoAndStaysAlive)
{
    ZORVIK_REQUIRE_DESKTOP();
    test::TemporaryDefaultCollection keyring;
    ASSERT_TRUE(keyring.isReady()) << "the keyring did not make a test collection";
    ASSERT_NO_FATAL_FAILURE(open());

    FakeModelServer endpoint;
    useEndpoint(*service, endpoint, QStringLiteral("sk-desktop-locked"));
    ASSERT_TRUE(keyring.lock());

    auto root = std::make_unique<ZorvikViewController>(*service, log, PanelPages::available());
    root->resize(ZorvikViewController::preferredSize);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    root->showPage(ZorvikViewController::Page::chat, false);
    auto* page = root->findChild<CompactChatView*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(waitUntil([&] { return page->composerArrived(); }, 3000));

    page->session().ask(QStringLiteral("What did I do today?"));
    QString prompt;
    ASSERT_TRUE(waitUntil([&] { return !(prompt = test::unlockPrompt()).isEmpty(); }, 20000))
        << "no unlock prompt appeared";
    // The prompt is open: the chat says what it waits for, and its counter keeps going.
    ChatResponseStatus* status = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (status = root->findChild<ChatResponseStatus*>()) != nullptr; }, 5000));
    EXPECT_EQ(status->status(), "Waiting for your keyring. Unlock it if your desktop asks.");
    ASSERT_TRUE(waitUntil([&] { return status->elapsedSeconds() >= 1; }, 5000));
    EXPECT_EQ(endpoint.requestCount(), 0);

    test::xdotool({ QStringLiteral("windowactivate"), QStringLiteral("--sync"), prompt });
    test::xdotool({ QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                    QStringLiteral("zorvik-test-password") });
    test::xdotool({ QStringLiteral("key"), QStringLiteral("Return") });
    // Unlocked: the question goes on to the model with the saved key.
    ASSERT_TRUE(waitUntil([&] { return endpoint.requestCount() >= 1; }, 20000))
        << "the question never reached the model";
    EXPECT_EQ(endpoint.requests().front().header("Authorization"), "Bearer sk-desktop-locked");
    EXPECT_FALSE(keyring.isLocked());
    ASSERT_TRUE(waitUntil([&] { return !page->session().isRunning(); }, 20000));
    root.reset();
}

namespace {

/// Whether `widget` is drawn in full: not faded, not sliding into its place.
bool drawnInFull(const QWidget* widget)
{
    const auto* effect = qobject_cast<const QGraphicsOpacityEffect*>(widget->graphicsEffect());
    return widget->isVisible() && (!effect || effect->opacity() >= 0.999) && Motion::slideOffset(widget) == 0;
}

/// Checks what the panel shows in every frame it draws: `check` runs as each
/// frame is asked for, before it is painted, and notes what is wrong in it.
class FrameWatch final : public QObject {
public:
    FrameWatch(QWidget& window, std::function<void(QStringList& faults)> check)
        : m_check(std::move(check))
    {
        window.installEventFilter(this);
    }
    int frames = 0;
    QStringList faults;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest) {
            ++frames;
            m_check(faults);
        }
        return false;
    }

private:
    std::function<void(QStringList&)> m_check;
};

} // namespace

TEST_F(ChatDesktop, AnArrivingAnswerNeverShowsAHalfBuiltTranscript)
{
    ZORVIK_REQUIRE_DESKTOP();
    ASSERT_NO_FATAL_FAILURE(open());
    std::optional<ActivityEvent> moment;
    ASSERT_NO_FATAL_FAILURE(moment = saveMoment());
    // Two questions, each answered after one look at the day; the second answer waits for the test.
    FakeModelServer endpoint;
    const auto released = std::make_shared<std::atomic<bool>>(false);
    scriptAnswer(endpoint, QStringLiteral("You finished the quarterly report draft in Text Editor."), moment->id);
    scriptAnswer(endpoint, QStringLiteral("Nothing else was finished today; the report took the morning."), moment->id,
                 released);
    AIService& ai = useEndpoint(*service, endpoint, QStringLiteral("sk-desktop-chat"));
    ASSERT_TRUE(waitUntil([&] { return ai.hasAPIKey(ai.configuration()); }, 10000));

    auto root = std::make_unique<ZorvikViewController>(*service, log, PanelPages::available());
    root->resize(ZorvikViewController::preferredSize);
    root->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    root->activateWindow();
    root->showPage(ZorvikViewController::Page::chat, false);
    auto* page = root->findChild<CompactChatView*>();
    ASSERT_NE(page, nullptr);
    ChatComposerTextView* editor = &page->composer()->editor();
    ASSERT_TRUE(waitUntil([&] { return page->composerArrived(); }, 3000));
    const auto ask = [&](const QString& question) {
        editor->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(editor, question);
        QTest::keyClick(editor, Qt::Key_Return);
    };

    // The first answer stands with its Sources menu.
    ask(QStringLiteral("What did I finish today?"));
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 2 && page->rows()[1]->sourcesButton(); }, 20000));
    ChatMessageRow* firstAnswer = page->rows()[1];

    // The second question is sent and shown in full while its answer is held back.
    ask(QStringLiteral("And what else?"));
    ASSERT_TRUE(waitUntil([&] {
        return page->rows().size() == 3 && drawnInFull(page->rows()[2]);
    }, 10000)) << "the question never showed in full";

    // From the answer's arrival to its Sources menu, every frame shows whole
    // rows: each at its own height, the first answer with its Sources, the
    // question that was asked staying in full.
    FrameWatch watch(*root, [&](QStringList& faults) {
        const QList<ChatMessageRow*> rows = page->rows();
        for (ChatMessageRow* row : rows)
            if (row->isVisible() && row->height() != row->heightForWidth(row->width()))
                faults.append(QStringLiteral("frame %1: %2 drawn %3 px tall, not %4")
                                  .arg(watch.frames)
                                  .arg(row->message().id)
                                  .arg(row->height())
                                  .arg(row->heightForWidth(row->width())));
        QToolButton* sources = firstAnswer->sourcesButton();
        if (!sources || !sources->isVisible() || !firstAnswer->rect().contains(sources->geometry()))
            faults.append(QStringLiteral("frame %1: the first answer's Sources cut off").arg(watch.frames));
        if (rows.size() < 3 || !drawnInFull(rows[2]))
            faults.append(QStringLiteral("frame %1: the question asked is not shown in full").arg(watch.frames));
    });
    released->store(true);
    ASSERT_TRUE(waitUntil([&] { return page->rows().size() == 4 && page->rows()[3]->sourcesButton(); }, 20000));
    EXPECT_GT(watch.frames, 0);
    EXPECT_TRUE(watch.faults.isEmpty()) << watch.faults.mid(0, 8).join(QLatin1Char('\n')).toStdString();
    root.reset();
}
