// One wheel notch over each scrolling part of the panel moves it by the
// desktop's wheel lines, as a list does: far enough that a day of tall rows
// can be read with a mouse.

#include "ActivityServiceTestSupport.h"
#include "PanelTestPages.h"
#include "Fakes/MemoryCredentials.h"

#include "AI/AIService.h"
#include "Chat/AIViewController.h"
#include "Chat/ChatTranscript.h"
#include "Panel/ZorvikViewController.h"
#include "Timeline/DayOverviewViewController.h"
#include "Timeline/HistorySearchBarView.h"
#include "Timeline/HistorySearchViewController.h"
#include "Timeline/TimelineTableView.h"
#include "Timeline/TimelineViewController.h"

#include "HistorySearchState.h"
#include "Motion.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

using namespace zorvik;
using namespace zorvik::test;

namespace {

/// Content far taller than any view over it.
class TallContent final : public QWidget {
public:
    QSize sizeHint() const override { return { 200, 4000 }; }
};

class WheelScrollingTest : public ActivityServiceTest {
public:
    WheelScrollingTest() { Motion::setReduceMotionOverride(true); }
    ~WheelScrollingTest() override { Motion::setReduceMotionOverride(std::nullopt); }

    /// A scrolling part of the panel, shown, with more content than fits.
    struct Scroller {
        std::shared_ptr<QWidget> owner;
        QAbstractScrollArea* area = nullptr;
    };

    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    static Scroller shown(std::shared_ptr<QWidget> owner, QAbstractScrollArea* area, QSize size)
    {
        owner->resize(size);
        owner->show();
        QApplication::setActiveWindow(owner.get());
        settle();
        return { std::move(owner), area };
    }

    Scroller timeline()
    {
        auto controller = std::make_shared<TimelineViewController>(nullptr, calendar);
        QList<ActivityEvent> events;
        for (int i = 40; i > 0; --i)
            events.append(ActivityEvent { .id = QString::number(i), .occurredAt = clock->now() - i * 60,
                                          .kind = ActivityKind::windowChanged,
                                          .context = { "org.example.Writer", "Writer",
                                                       QStringLiteral("Draft %1").arg(i), std::nullopt } });
        controller->updateEvents(events, {}, false);
        return shown(controller, controller->tableView(), { 396, 360 });
    }

    Scroller search()
    {
        for (int i = 0; i < 12; ++i)
            service->store()->append(contentEvent(QStringLiteral("budget-%1").arg(i), clock->now() - 900 + i * 60,
                                                  QStringLiteral("quarterly budget review number %1").arg(i)));
        searchState = std::make_unique<HistorySearchState>(service->historyRepository(), 50, 0);
        auto panel = std::make_shared<HistorySearchViewController>(*searchState);
        panel->setQuery(QStringLiteral("budget"));
        EXPECT_TRUE(waitUntil([this] { return !searchState->isLoading() && !searchState->events().isEmpty(); }, 5000));
        return shown(panel, panel->scrollView(), { 396, 260 });
    }

    Scroller settings()
    {
        ZorvikViewController::Dependencies dependencies;
        dependencies.clock = clock;
        dependencies.calendar = calendar;
        auto root = std::make_shared<ZorvikViewController>(
            *service, log, fakePanelPages(journal, calendar.startOfDay(clock->now())), nullptr, dependencies);
        root->showPage(ZorvikViewController::Page::settings, true);
        return shown(root, root->scrollArea(), ZorvikViewController::preferredSize);
    }

    Scroller transcript()
    {
        auto view = std::make_shared<ChatTranscriptScrollView>(transcriptController);
        view->resize(300, 400);
        view->install(new TallContent);
        return shown(view, view.get(), { 300, 400 });
    }

    Scroller aiPage()
    {
        ai = std::make_unique<AIService>(*service, defaults, std::make_shared<MemoryCredentials>(), log);
        auto page = std::make_shared<AIViewController>(*ai);
        return shown(page, &page->scroll(), { 400, 180 });
    }

    Scroller dayOverview()
    {
        auto overview = std::make_shared<DayOverviewViewController>(calendar);
        overview->update(std::nullopt, false);
        return shown(overview, overview->scroll(), { 396, 80 });
    }

    PanelPageJournal journal;
    std::unique_ptr<HistorySearchState> searchState;
    ChatTranscriptController transcriptController;
    std::unique_ptr<AIService> ai;
};

} // namespace

TEST_F(WheelScrollingTest, OneNotchMovesEveryScrollingPartByTheDesktopsWheelLines)
{
    makeService();
    const int notch = QApplication::wheelScrollLines() * 20;
    ASSERT_GT(notch, 0);
    struct Case {
        const char* name;
        std::function<Scroller(WheelScrollingTest&)> make;
    };
    const Case cases[] = {
        { "timeline", [](WheelScrollingTest& t) { return t.timeline(); } },
        { "history search", [](WheelScrollingTest& t) { return t.search(); } },
        { "settings", [](WheelScrollingTest& t) { return t.settings(); } },
        { "chat transcript", [](WheelScrollingTest& t) { return t.transcript(); } },
        { "AI settings and source viewer", [](WheelScrollingTest& t) { return t.aiPage(); } },
        { "day overview", [](WheelScrollingTest& t) { return t.dayOverview(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Scroller scroller = c.make(*this);
        QScrollBar* bar = scroller.area->verticalScrollBar();
        if (bar->maximum() <= 2 * notch) {
            ADD_FAILURE() << "too little to scroll: " << bar->maximum();
            continue;
        }
        // Whatever lies under the pointer passes the wheel on to the viewport.
        QWidget* viewport = scroller.area->viewport();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        // Towards the far end: a transcript starts at its newest line.
        const int start = bar->value();
        const int down = start < bar->maximum() / 2 ? 1 : -1;
        for (int turn = 1; turn <= 2; ++turn) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * down), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
            settle();
            EXPECT_EQ((bar->value() - start) * down, turn * notch) << "after " << turn << " notches";
        }
    }
}
