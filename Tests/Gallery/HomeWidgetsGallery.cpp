#include "GalleryRegistry.h"

#include "Home/ActivityOverviewWidget.h"
#include "Timeline/MomentNoteEditor.h"
#include "Timeline/MomentNoteViewController.h"
#include "Home/SavedMomentsWidget.h"
#include "Home/TodoCompletionRow.h"
#include "Recaps/TodoSuggestionsSource.h"
#include "Home/TomorrowPaperBackground.h"
#include "Home/TomorrowSuggestionsWidget.h"


#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "GallerySupport.h"

#include <QTimer>
#include <QUuid>
#include <QToolButton>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

using gallery::at;

ActivityEvent record(const QString& id, Instant time, ActivityKind kind, const QString& app, const QString& name,
                     std::optional<QString> title = std::nullopt, std::optional<QString> note = std::nullopt)
{
    ActivityEvent result;
    result.id = id;
    result.occurredAt = time;
    result.kind = kind;
    result.context.applicationID = app;
    result.context.applicationName = name;
    result.context.windowTitle = title;
    result.note = note;
    return result;
}

QList<ActivityEvent> moments()
{
    ActivityEvent read = record("m2", at(14, 20), ActivityKind::moment, "firefox", "Firefox",
                                QStringLiteral("Budget review – quarterly figures"),
                                QStringLiteral("The travel line is over by 12 %. Ask Mia whether the conference "
                                               "tickets were booked twice, and move the rest to the July column "
                                               "before Friday's review so the totals finally agree."));
    read.content = ContentSnapshot(QStringLiteral("Quarterly figures"), 4, false, ContentLimits::automatic);
    return {read,
            record("m1", at(11, 5), ActivityKind::moment, "zorvik.manual", "Zorvik", std::nullopt,
                   QStringLiteral("Finished the outline of the onboarding talk.")),
            record("m0", at(9, 40), ActivityKind::moment, "zorvik.manual", "Zorvik")};
}

QList<ActivityEvent> dayEvents()
{
    QList<ActivityEvent> events = moments();
    const struct {
        const char* id;
        const char* name;
        int count;
    } apps[] = {{"org.gnome.TextEditor", "Text Editor", 9}, {"firefox", "Firefox", 7}, {"org.gnome.Terminal", "Terminal", 7},
                {"org.gnome.Nautilus", "Files", 3}, {"libreoffice-calc", "LibreOffice Calc", 2}, {"zorvik.manual", "Zorvik", 1}};
    int minute = 0;
    for (const auto& app : apps) {
        for (int index = 0; index < app.count; ++index)
            events.append(record(QString("%1-%2").arg(app.id).arg(index), at(10, minute++ % 60),
                                 ActivityKind::appActivated, app.id, app.name));
    }
    return events;
}

std::unique_ptr<QWidget> savedMoments(QList<ActivityEvent> list, int limit, bool expanded)
{
    auto* widget = new SavedMomentsWidget(std::move(list), QDate(2026, 5, 12), limit);
    if (expanded)
        widget->toggle();
    return gallery::panel(widget);
}

std::unique_ptr<QWidget> footsteps(QList<ActivityEvent> events, QList<ActivityEvent> list, int limit)
{
    return gallery::panel(new ActivityOverviewWidget(std::move(events), std::move(list), limit, {}));
}

std::unique_ptr<QWidget> note(const QString& text)
{
    auto* editor = new MomentNoteViewController;
    editor->editor()->setPlainText(text);
    auto panel = gallery::panel(editor);
    return panel;
}

} // namespace

ZORVIK_GALLERY_STATE("home-saved-moments-empty", QSize(432, 200), [] { return savedMoments({}, 1, false); });
ZORVIK_GALLERY_STATE("home-saved-moments-collapsed", QSize(432, 240), [] { return savedMoments(moments(), 1, false); });
ZORVIK_GALLERY_STATE("home-saved-moments-expanded", QSize(432, 400), [] { return savedMoments(moments(), 1, true); });
ZORVIK_GALLERY_STATE("home-saved-moments-all", QSize(432, 400), [] { return savedMoments(moments(), 3, false); });
ZORVIK_GALLERY_STATE("home-footsteps-empty", QSize(432, 160), [] { return footsteps({}, {}, 4); });
ZORVIK_GALLERY_STATE("home-footsteps-moments", QSize(432, 260), [] { return footsteps(moments(), moments(), 2); });
ZORVIK_GALLERY_STATE("home-footsteps-one", QSize(432, 200), [] { return footsteps(dayEvents(), moments(), 1); });
ZORVIK_GALLERY_STATE("home-footsteps-four", QSize(432, 220), [] { return footsteps(dayEvents(), moments(), 4); });
ZORVIK_GALLERY_STATE("home-footsteps-eight", QSize(432, 300), [] { return footsteps(dayEvents(), moments(), 8); });
ZORVIK_GALLERY_STATE("home-moment-note-empty", QSize(312, 212), [] { return note({}); });
ZORVIK_GALLERY_STATE("home-moment-note-draft", QSize(312, 212),
                     [] { return note(QStringLiteral("Sent the draft to Mia.\nNext: the figures.")); });

namespace {

/// Two to-do rows, open and completed, on the folded paper of the to-do card.
std::unique_ptr<QWidget> todoRows()
{
    auto* card = new QWidget;
    auto* background = new TomorrowPaperBackground(card);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(0);
    const struct {
        const char* text;
        TodoStatus status;
    } items[] = {{"Send the corrected travel figures to Mia before Friday's budget review", TodoStatus::pending},
                 {"Book the room for the onboarding talk", TodoStatus::completed}};
    for (const auto& entry : items) {
        TodoItem item;
        item.id = QUuid::createUuid();
        item.text = QString::fromUtf8(entry.text);
        item.status = entry.status;
        column->addWidget(new TodoCompletionRow(item, {}));
    }
    background->lower();
    auto panel = gallery::panel(card);
    card->setMinimumHeight(110);
    QTimer::singleShot(0, card, [card, background] { background->setGeometry(card->rect()); });
    background->setGeometry(0, 0, 400, 110);
    return panel;
}

} // namespace

ZORVIK_GALLERY_STATE("home-todo-rows", QSize(432, 150), todoRows);

namespace {

/// A to-do service in one fixed state.
class StillTodoSource : public TodoSuggestionsSource {
public:
    QList<TodoItem> items() const override { return list; }
    bool needsConfiguration() const override { return unconfigured; }
    bool isLoading() const override { return loading; }
    std::optional<QString> failureSummary() const override { return failure; }
    std::optional<QString> completionError() const override { return completion; }
    std::optional<QString> errorMessage() const override { return error; }
    void refresh(double, bool) override {}
    void toggleCompletion(const QUuid&) override {}

    QList<TodoItem> list;
    bool unconfigured = false;
    bool loading = false;
    std::optional<QString> failure;
    std::optional<QString> completion;
    std::optional<QString> error;
};

std::unique_ptr<QWidget> todoCard(std::function<void(StillTodoSource&)> setUp, bool preview = false)
{
    auto* source = new StillTodoSource;
    setUp(*source);
    auto* widget = new TomorrowSuggestionsWidget(source, preview, {});
    source->setParent(widget);
    return gallery::panel(widget);
}

QList<TodoItem> todoItems()
{
    QList<TodoItem> items;
    for (const char* text : {"Send the corrected travel figures to Mia", "Book the room for the onboarding talk",
                             "Reply to the conference organisers"}) {
        TodoItem item;
        item.id = QUuid::createUuid();
        item.text = QString::fromUtf8(text);
        items.append(item);
    }
    items[1].status = TodoStatus::completed;
    return items;
}

} // namespace

ZORVIK_GALLERY_STATE("home-todo-preview", QSize(432, 170), [] { return todoCard([](StillTodoSource&) {}, true); });
ZORVIK_GALLERY_STATE("home-todo-unconfigured", QSize(432, 140),
                     [] { return todoCard([](StillTodoSource& s) { s.unconfigured = true; }); });
ZORVIK_GALLERY_STATE("home-todo-loading", QSize(432, 120),
                     [] { return todoCard([](StillTodoSource& s) { s.loading = true; }); });
ZORVIK_GALLERY_STATE("home-todo-items", QSize(432, 220),
                     [] { return todoCard([](StillTodoSource& s) { s.list = todoItems(); }); });
ZORVIK_GALLERY_STATE("home-todo-failure", QSize(432, 260), [] {
    return todoCard([](StillTodoSource& s) {
        s.list = todoItems();
        s.error = QStringLiteral("The model endpoint did not answer.");
        s.completion = QStringLiteral("Couldn\u2019t save this to-do. Try again.");
    });
});
