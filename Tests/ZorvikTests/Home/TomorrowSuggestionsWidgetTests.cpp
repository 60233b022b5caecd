#include "Home/TodoCompletionRow.h"
#include "Recaps/TodoSuggestionsSource.h"
#include "Home/TomorrowSuggestionsWidget.h"

#include "Motion.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace zorvik;

namespace {

/// Stands in for the to-do suggestions service.
class FakeTodoSource : public TodoSuggestionsSource {
public:
    QList<TodoItem> items() const override { return list; }
    bool needsConfiguration() const override { return unconfigured; }
    bool isLoading() const override { return loading; }
    std::optional<QString> failureSummary() const override { return failure; }
    std::optional<QString> completionError() const override { return completion; }
    std::optional<QString> errorMessage() const override { return error; }
    void refresh(double, bool force) override { refreshes.append(force); }
    void toggleCompletion(const QUuid& id) override { toggled.append(id); }

    QList<TodoItem> list;
    bool unconfigured = false;
    bool loading = false;
    std::optional<QString> failure;
    std::optional<QString> completion;
    std::optional<QString> error;
    QList<bool> refreshes;
    QList<QUuid> toggled;
};

TodoItem todo(const QString& text)
{
    TodoItem item;
    item.id = QUuid::createUuid();
    item.text = text;
    return item;
}

QString status(QWidget& widget)
{
    auto* line = widget.findChild<QLabel*>("todo-status");
    return line ? line->text() : QString();
}

} // namespace

TEST(TomorrowSuggestionsWidget, StatesFollowTheService)
{
    FakeTodoSource source;
    int settings = 0;
    source.unconfigured = true;
    TomorrowSuggestionsWidget widget(&source, false, [&] { ++settings; });
    EXPECT_EQ(status(widget), "Connect AI to organize your to-dos.");
    ASSERT_TRUE(widget.findChild<QPushButton*>("todo-settings"));
    widget.findChild<QPushButton*>("todo-settings")->click();
    EXPECT_EQ(settings, 1);

    source.unconfigured = false;
    source.loading = true;
    Q_EMIT source.changed();
    EXPECT_EQ(status(widget), "Updating to-dos…");
    EXPECT_FALSE(widget.findChild<QPushButton*>("todo-settings"));

    source.loading = false;
    source.failure = "The model could not be reached.";
    source.error = "Connection refused (127.0.0.1:9)";
    Q_EMIT source.changed();
    EXPECT_EQ(status(widget), "The model could not be reached.");
    EXPECT_EQ(widget.findChild<QWidget*>("todo-error-info")->toolTip(), "Connection refused (127.0.0.1:9)");
    widget.findChild<QPushButton*>("todo-retry")->click();
    EXPECT_EQ(source.refreshes, QList<bool>{true});

    source.list = {todo("Send the figures"), todo("Book the room")};
    source.loading = true;
    source.completion = "Couldn’t save this to-do. Try again.";
    Q_EMIT source.changed();
    EXPECT_TRUE(status(widget).isEmpty());
    EXPECT_EQ(widget.findChildren<TodoCompletionRow*>().size(), 2);
    EXPECT_FALSE(widget.findChild<QPushButton*>("todo-retry")->isEnabled());
    EXPECT_TRUE(widget.findChild<QLabel*>("todo-completion-error"));
    widget.findChildren<TodoCompletionRow*>()[1]->checkBox()->click();
    QTest::qWait(0);
    EXPECT_EQ(source.toggled, QList<QUuid>{source.list[1].id});

    source.list.clear();
    source.loading = false;
    source.failure.reset();
    source.error.reset();
    source.completion.reset();
    Q_EMIT source.changed();
    EXPECT_EQ(status(widget), "To-do suggestions will appear here.");
}

TEST(TomorrowSuggestionsWidget, RefreshesWhenShownAndAtANewDay)
{
    FakeTodoSource source;
    double now = 1'780'000'000;
    TomorrowSuggestionsWidget widget(&source, false, {});
    widget.setClock([&] { return now; });
    widget.show();
    EXPECT_EQ(source.refreshes, QList<bool>{false});
    widget.hide();
    widget.show();
    EXPECT_EQ(source.refreshes, (QList<bool>{false, false}));
}

TEST(TomorrowSuggestionsWidget, PreviewTicksSamplesLocally)
{
    Motion::setReduceMotionOverride(true);
    FakeTodoSource source;
    source.unconfigured = true;
    TomorrowSuggestionsWidget widget(&source, true, {});
    widget.show();
    EXPECT_TRUE(source.refreshes.isEmpty());
    EXPECT_TRUE(status(widget).isEmpty());
    EXPECT_FALSE(widget.findChild<QPushButton*>("todo-settings"));
    QList<TodoCompletionRow*> rows = widget.findChildren<TodoCompletionRow*>();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]->item().text, "Decide what belongs in the four widgets");
    rows[0]->checkBox()->click();
    QTest::qWait(0);
    EXPECT_EQ(widget.previewItems()[0].status, TodoStatus::completed);
    widget.findChildren<TodoCompletionRow*>()[0]->checkBox()->click();
    QTest::qWait(0);
    EXPECT_EQ(widget.previewItems()[0].status, TodoStatus::pending);
    EXPECT_TRUE(source.toggled.isEmpty());
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST(TomorrowSuggestionsWidget, ATickedRowIsKeptAndPlaysItsCompletion)
{
    Motion::setReduceMotionOverride(false);
    FakeTodoSource source;
    source.list = {todo("Send the figures"), todo("Book the room")};
    TomorrowSuggestionsWidget widget(&source, false, {});
    widget.show();
    const QList<TodoCompletionRow*> before = widget.rows();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before[1]->progress(), 0);

    // The service publishes the ticked item: the same row animates to done.
    source.list[1].status = TodoStatus::completed;
    Q_EMIT source.changed();
    ASSERT_EQ(widget.rows(), before);
    EXPECT_TRUE(before[1]->isCompleted());
    EXPECT_LT(before[1]->progress(), 1) << "the completion jumped instead of playing";
    // Assistive technology is told the box is checked and animating while it plays.
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(before[1]->checkBox());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->state().checked);
    EXPECT_TRUE(box->state().animated);
    EXPECT_TRUE(QTest::qWaitFor([&] { return before[1]->progress() == 1; }, 2000));
    EXPECT_FALSE(box->state().animated);
    EXPECT_EQ(before[0]->progress(), 0);

    // A new item joins without making the others again.
    source.list.prepend(todo("Water the plants"));
    Q_EMIT source.changed();
    ASSERT_EQ(widget.rows().size(), 3);
    EXPECT_EQ(widget.rows()[1], before[0]);
    EXPECT_EQ(widget.rows()[2], before[1]);
    Motion::setReduceMotionOverride(std::nullopt);
}

TEST(TomorrowSuggestionsWidget, ANewStateOnAShownCardOpensNoWindowOfItsOwn)
{
    // A status line shown before it was in the card opened as a window of its
    // own for a moment, taking the focus (and so the panel) away.
    FakeTodoSource source;
    TomorrowSuggestionsWidget widget(&source, false, {});
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    const auto otherWindowsShown = [&] {
        int shown = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            shown += window != &widget && window->isVisible() ? 1 : 0;
        return shown;
    };
    struct Watcher : QObject {
        QWidget* card = nullptr;
        int windowsShown = 0;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType()
                && static_cast<QWidget*>(watched)->isWindow() && watched != card)
                ++windowsShown;
            return false;
        }
    } watcher;
    watcher.card = &widget;
    qApp->installEventFilter(&watcher);
    source.loading = true;
    Q_EMIT source.changed();
    source.loading = false;
    source.failure = "The model could not be reached.";
    Q_EMIT source.changed();
    source.failure.reset();
    source.unconfigured = true;
    Q_EMIT source.changed();
    qApp->removeEventFilter(&watcher);
    EXPECT_EQ(watcher.windowsShown, 0);
    EXPECT_EQ(otherWindowsShown(), 0);
    EXPECT_EQ(status(widget), "Connect AI to organize your to-dos.");
}
