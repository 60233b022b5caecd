#include "ActivityServiceTestSupport.h"
#include "AICredentialStoring.h"
#include "Chat/AIService.h"
#include "Chat/AIViewController.h"
#include "L10n.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QDeadlineTimer>
#include <QHash>
#include <QScrollBar>
#include <QThread>

#include <atomic>

using namespace zorvik;

namespace {

class MemoryCredentials final : public AICredentialStoring {
public:
    bool containsKey(const QString& account) override { return keys.contains(account); }
    std::optional<QString> key(const QString& account, bool) override
    {
        return keys.contains(account) ? std::optional<QString>(keys.value(account)) : std::nullopt;
    }
    void save(const QString& key, const QString& account) override { keys.insert(account, key); }
    void remove(const QString& account) override { keys.remove(account); }
    QHash<QString, QString> keys;
};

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

} // namespace
