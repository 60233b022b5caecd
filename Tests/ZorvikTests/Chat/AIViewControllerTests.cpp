#include "ActivityServiceTestSupport.h"
#include "AICredentialStoring.h"
#include "ActivityEvent.h"
#include "ContentSnapshot.h"
#include "AI/AIService.h"
#include "Chat/AISettingsPage.h"
#include "Chat/AIViewController.h"
#include "L10n.h"
#include "../Fakes/MemoryCredentials.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QTextEdit>
#include <QDeadlineTimer>
#include <QHash>
#include <QScrollBar>
#include <QThread>

#include <atomic>

using namespace zorvik;

namespace {

class AIPageTest : public test::ActivityServiceTest {
protected:
    std::shared_ptr<MemoryCredentials> credentials = std::make_shared<MemoryCredentials>();
    std::shared_ptr<std::atomic<bool>> release = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<AIService> ai;
    std::unique_ptr<AIViewController> page;

    void SetUp() override
    {
        makeService();
        AIService::Dependencies dependencies;
        dependencies.connectionTester = [release = release](const AIConfiguration&, const QString&,
                                                            const CancellationToken& token) {
            QDeadlineTimer deadline(5000);
            while (!release->load() && !token.isCancelled() && !deadline.hasExpired())
                QThread::msleep(2);
        };
        ai = std::make_unique<AIService>(*service, defaults, credentials, log, dependencies);
        page = std::make_unique<AIViewController>(*ai);
        page->resize(400, 600);
        page->show();
        page->activateWindow();
        QApplication::setActiveWindow(page.get());
        QApplication::processEvents();
    }
    void TearDown() override
    {
        release->store(true);
        if (ai)
            test::waitUntil([this] { return !ai->isRunning(); });
        page.reset();
        ai.reset();
    }
    QAbstractButton* button(const QString& objectName) const
    {
        return page->findChild<QAbstractButton*>(objectName);
    }
    void pump()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    /// Stores one event straight into the history and returns it.
    ActivityEvent store(const QString& id, ActivityKind kind, ActivityContext context,
                        std::optional<QString> note = std::nullopt, std::optional<ContentSnapshot> content = std::nullopt)
    {
        ActivityEvent event;
        event.id = id;
        event.occurredAt = clock->now();
        event.kind = kind;
        event.context = std::move(context);
        event.note = std::move(note);
        event.content = std::move(content);
        service->store()->append(event);
        return event;
    }
    /// The shown text of the viewer's element `objectName`; nothing when it is absent.
    std::optional<QString> shown(const QString& objectName) const
    {
        if (auto* text = page->findChild<QTextEdit*>(objectName))
            return text->toPlainText();
        if (auto* label = page->findChild<QLabel*>(objectName))
            return label->text();
        return std::nullopt;
    }
    bool offersAISettings() const
    {
        for (QAbstractButton* button : page->statusCard().findChildren<QAbstractButton*>())
            if (button->isVisibleTo(page.get()) && button->text() == L10n::tr("AI settings"))
                return true;
        return false;
    }
};

TEST_F(AIPageTest, ARefreshWhileTypingKeepsTextFocusSelectionAndScroll)
{
    EXPECT_TRUE(page->statusCard().isHidden());
    page->resize(400, 260);
    pump();
    QLineEdit& model = page->modelField();
    model.setFocus();
    model.setText("my-model-name");
    model.setSelection(3, 5);
    page->scroll().verticalScrollBar()->setValue(40);
    const int scrolled = page->scroll().verticalScrollBar()->value();
    Q_EMIT ai->didChange();
    ai->onChange();
    pump();
    EXPECT_EQ(model.text(), "my-model-name");
    EXPECT_TRUE(model.hasFocus());
    EXPECT_EQ(model.selectionStart(), 3);
    EXPECT_EQ(model.selectedText(), "model");
    EXPECT_EQ(page->scroll().verticalScrollBar()->value(), scrolled);
}

TEST_F(AIPageTest, WhileRunningTheFormAndClearButtonsAreDisabled)
{
    page->baseURLField().setText("https://api.example.com/v1");
    page->modelField().setText("model");
    page->apiKeyField().setText("  sk-typed \n");
    page->saveSettings();
    EXPECT_EQ(page->notice(), L10n::tr("AI settings saved."));
    EXPECT_TRUE(page->apiKeyField().text().isEmpty());
    EXPECT_EQ(credentials->keys.size(), 1);
    EXPECT_EQ(credentials->keys.begin().value(), "sk-typed");

    page->beginClearResults();
    page->testConnection();
    pump();
    ASSERT_TRUE(ai->isRunning());
    EXPECT_FALSE(page->statusCard().isHidden());
    // The card holds the running status and its Cancel.
    EXPECT_GT(page->statusCard().height(), 30);

    for (QWidget* control : std::initializer_list<QWidget*> { &page->baseURLField(), &page->modelField(),
                                                              &page->apiKeyField(), button("ai-test-connection"),
                                                              button("ai-confirm-clear") })
        EXPECT_FALSE(control && control->isEnabled()) << (control ? control->objectName().toStdString() : "missing");

    release->store(true);
    ASSERT_TRUE(test::waitUntil([this] { return !ai->isRunning(); }));
    pump();
    ASSERT_TRUE(button("ai-confirm-clear"));
    EXPECT_TRUE(button("ai-confirm-clear")->isEnabled());
    EXPECT_TRUE(page->baseURLField().isEnabled());
    page->confirmClearResults();
    EXPECT_EQ(page->notice(), L10n::tr("Saved AI results were cleared."));
    EXPECT_FALSE(page->isConfirmingClear());
}

TEST_F(AIPageTest, AFailedSaveKeepsTheTypedKeyAndShowsTheError)
{
    page->baseURLField().setText("not a url");
    page->apiKeyField().setText("sk-keep");
    page->saveSettings();
    EXPECT_TRUE(page->noticeIsError());
    EXPECT_EQ(page->apiKeyField().text(), "sk-keep");
    EXPECT_TRUE(credentials->keys.isEmpty());
    EXPECT_FALSE(page->statusCard().isHidden());
}

TEST_F(AIPageTest, TheSourceViewerShowsTheEventAsRecorded)
{
    const QString longToken = "https://example.com/" + QString(400, 'x');
    struct Case {
        ActivityEvent event;
        QString application;
        QString window;
        QString text;
    };
    const Case cases[] = {
        { store("E-MANUAL", ActivityKind::moment, { "zorvik.manual", "Zorvik", std::nullopt, std::nullopt },
                QStringLiteral("Call the bank")),
          "Personal note", "No window title saved", "SAVED NOTE\n\nCall the bank" },
        { store("E-CONTEXT", ActivityKind::appActivated, { "org.gnome.Nautilus", "Files", "Downloads", std::nullopt }),
          "Files", "Downloads",
          "This activity contains app and window context only. No note or app text was saved." },
        // An empty note counts as none; captured content with empty text still has its heading.
        { store("E-EMPTY", ActivityKind::contentChanged, { "org.gnome.TextEditor", "Text Editor", "", std::nullopt },
                QString(), ContentSnapshot(QString(), 3, false, ContentLimits::automatic)),
          "Text Editor", "", "CAPTURED APP TEXT\n\n" },
        { store("E-APPSHOT", ActivityKind::appshot,
                { "org.mozilla.firefox", "Firefox", "Release notes — Firefox", std::nullopt },
                QStringLiteral("Check the fix"),
                ContentSnapshot("Fixed the crash on start " + longToken, 40, true, ContentLimits::appshot)),
          "Firefox", "Release notes — Firefox",
          "SAVED NOTE\n\nCheck the fix\n\n————————\n\nCAPTURED APP TEXT (partial snapshot)\n\n"
          "Fixed the crash on start " + longToken },
    };
    page->resize(400, 600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.id.toStdString());
        page->showSource(c.event.id);
        pump();
        EXPECT_EQ(page->selectedSourceID(), c.event.id);
        EXPECT_EQ(shown("ai-source-application"), c.application);
        EXPECT_EQ(shown("ai-source-window"), c.window);
        EXPECT_EQ(shown("ai-source-text"), c.text);
        EXPECT_EQ(shown("ai-source-record"), "Original local record · " + c.event.id);
        const QString time = shown("ai-source-time").value_or(QString());
        EXPECT_TRUE(time.startsWith("Tuesday, May 12, 2026")) << time.toStdString();
        EXPECT_TRUE(time.endsWith(" · " + c.event.kind.displayName())) << time.toStdString();
        EXPECT_FALSE(page->baseURLField().isVisibleTo(page.get()));

        auto* text = page->findChild<QTextEdit*>("ai-source-text");
        ASSERT_TRUE(text);
        EXPECT_EQ(text->accessibleName(), "Original activity note and captured text");
        EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        // Shown whole: a word longer than the line wraps instead of widening the page past its edge.
        EXPECT_LE(page->scroll().widget()->width(), page->scroll().viewport()->width());
        EXPECT_GE(text->height(), int(text->document()->size().height()));
    }

    // Opening the page again shows the settings form.
    page->showSettings();
    EXPECT_EQ(page->selectedSourceID(), std::nullopt);
    EXPECT_TRUE(page->baseURLField().isVisibleTo(page.get()));
    EXPECT_EQ(shown("ai-source-text"), std::nullopt);
}

TEST_F(AIPageTest, ThePanelsAIPageOpensForACitationAndReturnsToTheFormWhenOpenedAgain)
{
    const ActivityEvent cited = store("E-CITED", ActivityKind::moment, { "zorvik.manual", "Zorvik", std::nullopt, std::nullopt },
                                      QStringLiteral("Cited"));
    AISettingsPage panelPage(*ai);
    auto* view = qobject_cast<AIViewController*>(panelPage.view());
    ASSERT_TRUE(view);
    // As the panel opens it for a chip: the form first, then the source.
    panelPage.prepareToShow();
    panelPage.showSource(cited.id);
    EXPECT_EQ(view->selectedSourceID(), cited.id);
    panelPage.prepareToShow();
    EXPECT_EQ(view->selectedSourceID(), std::nullopt);
}

TEST_F(AIPageTest, AMissingSourceKeepsThePageWithAnAmberNotice)
{
    const ActivityEvent kept = store("E-KEPT", ActivityKind::moment, { "zorvik.manual", "Zorvik", std::nullopt, std::nullopt },
                                     QStringLiteral("Kept"));
    const QString sentence = "This source was deleted or is no longer available.";

    // From the settings form: the form stays, with no way "back" to it.
    page->showSource("E-GONE");
    pump();
    EXPECT_EQ(page->selectedSourceID(), std::nullopt);
    EXPECT_TRUE(page->baseURLField().isVisibleTo(page.get()));
    EXPECT_EQ(page->notice(), sentence);
    EXPECT_TRUE(page->noticeIsError());
    EXPECT_FALSE(page->statusCard().isHidden());
    EXPECT_FALSE(offersAISettings());

    // From a shown source: the viewer stays, and the card leads back to the form.
    page->showSource(kept.id);
    pump();
    EXPECT_EQ(shown("ai-source-text"), "SAVED NOTE\n\nKept");
    page->showSource("E-GONE");
    pump();
    EXPECT_EQ(page->selectedSourceID(), kept.id);
    EXPECT_EQ(shown("ai-source-text"), "SAVED NOTE\n\nKept");
    ASSERT_TRUE(offersAISettings());
    for (QAbstractButton* button : page->statusCard().findChildren<QAbstractButton*>())
        if (button->text() == L10n::tr("AI settings"))
            button->click();
    pump();
    EXPECT_EQ(page->selectedSourceID(), std::nullopt);
    EXPECT_TRUE(page->baseURLField().isVisibleTo(page.get()));
}

TEST_F(AIPageTest, DeletingTheShownEventOrAllHistoryReplacesTheViewerInPlace)
{
    // Narrow and short, so that even the deleted-source sentence scrolls.
    page->setBackTitle("Back");
    page->resize(110, 130);
    pump();
    const QString longText = QString("A line of captured text. ").repeated(60);
    const ActivityContext editor { "org.gnome.TextEditor", "Text Editor", "notes.txt", std::nullopt };
    const ActivityEvent other = store("E-OTHER", ActivityKind::moment, editor, QStringLiteral("Other"));
    int round = 0;
    for (const bool allHistory : { false, true }) {
        SCOPED_TRACE(allHistory ? "all history" : "the shown event");
        const ActivityEvent shownEvent = store(QString("E-SHOWN-%1").arg(++round), ActivityKind::contentChanged, editor,
                                               std::nullopt, ContentSnapshot(longText, 10, false, ContentLimits::automatic));
        page->showSource(shownEvent.id);
        pump();
        QScrollBar& bar = *page->scroll().verticalScrollBar();
        bar.setValue(bar.maximum());
        const int scrolled = bar.value();
        ASSERT_GT(scrolled, 200);

        if (!allHistory) {
            // Another event: the viewer keeps the shown one where it was.
            service->deleteEvent(other);
            settle();
            pump();
            EXPECT_EQ(shown("ai-source-text"), "CAPTURED APP TEXT\n\n" + longText);
            EXPECT_EQ(shown("ai-source-missing"), std::nullopt);
            EXPECT_EQ(bar.value(), scrolled);
            service->deleteEvent(shownEvent);
        } else {
            service->clearHistory();
        }
        settle();
        pump();
        EXPECT_EQ(page->selectedSourceID(), shownEvent.id);
        EXPECT_EQ(shown("ai-source-missing"), "This source was deleted or is no longer available.");
        EXPECT_EQ(shown("ai-source-text"), std::nullopt);
        // Not back to the top: the position is kept as far as the shorter page allows.
        EXPECT_GT(bar.value(), 0);
        EXPECT_EQ(bar.value(), bar.maximum());
    }
}

} // namespace
