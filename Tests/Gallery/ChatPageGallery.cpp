#include "GalleryRegistry.h"

#include "Chat/ChatFacade.h"
#include "Shared/ChatOverviewState.h"
#include "Chat/ChatTranscript.h"
#include "Chat/CompactChatSession.h"
#include "Chat/CompactChatView.h"
#include "Demo/DemoContent.h"
#include "Home/HomeWidgetStore.h"
#include "L10n.h"
#include "Theme.h"
#include "UserDefaults.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

bool chinese() { return L10n::language() == AppLanguage::simplifiedChinese; }

/// A facade in one fixed state, for pictures of the page.
class StillFacade final : public ChatFacade {
public:
    bool running = false;
    QString progress;
    std::optional<QString> error;
    QList<SavedAnswer> saved;
    bool configured = true;
    bool lastRequest = false;

    bool isRunning() const override { return running; }
    QString status() const override { return progress; }
    std::optional<QString> errorMessage() const override { return error; }
    QList<SavedAnswer> answers() const override { return saved; }
    AIConfiguration configuration() const override
    {
        return { AIBackend::cloud, QStringLiteral("https://api.example.com/v1"), QStringLiteral("model"), false,
                 configured };
    }
    bool hasLastRequest() const override { return lastRequest; }
    bool hasAPIKey(const AIConfiguration&) override { return configured; }
    bool ask(const QString&, Instant, Instant) override
    {
        running = true;
        return true;
    }
    void cancel() override {}
    void retryLastRequest() override {}

    void add(const QString& question, const QString& answer, QStringList sources = {})
    {
        SavedAnswer entry;
        entry.id = QUuid::createUuid();
        entry.question = question;
        entry.answer.text = answer;
        entry.answer.sourceEventIDs = std::move(sources);
        saved.append(entry);
    }
};

void settle(int milliseconds = 60)
{
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

/// The page over a still facade, the window holding everything it reads.
struct Page {
    QWidget* window;
    StillFacade* facade;
    CompactChatSession* session;
    CompactChatView* view;
};

Page makePage(const std::function<void(StillFacade&)>& setUp, bool showsCards = false, bool withMorningNote = true)
{
    static int counter = 0;
    auto* window = new QWidget;
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::Surface::background());
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(12, 4, 12, 12);

    auto* facade = new StillFacade;
    facade->setParent(window);
    setUp(*facade);
    auto* session = new CompactChatSession(*facade, Clock::system()->now(), {}, window);
    auto* overview = new ChatOverviewState(window);
    overview->setSnapshot(DemoContent::daySnapshot(0));
    UserDefaults defaults(gallery::folder("chat-page").filePath(QStringLiteral("chat-page-%1.conf").arg(++counter)));
    auto* widgets = new HomeWidgetStore(defaults);
    if (!withMorningNote) {
        widgets->setWidgets({ { QStringLiteral("builtin.savedMoments"), HomeWidgetKind::Case::savedMoments, true, 2 },
                              { QStringLiteral("builtin.activityOverview"), HomeWidgetKind::Case::activityOverview,
                                true, 4 } });
    }
    auto* view = new CompactChatView(*session, *overview, widgets, nullptr, nullptr, true, {});
    layout->addWidget(view);
    // The page goes before what it reads.
    for (QObject* object : std::initializer_list<QObject*> { session, overview, facade }) {
        object->setParent(nullptr);
        object->setParent(window);
    }
    if (showsCards)
        session->setOverviewRequested(true);
    return { window, facade, session, view };
}

std::unique_ptr<QWidget> shown(Page page, const std::function<void(Page&)>& after = {})
{
    page.window->resize(432, 640);
    page.window->show();
    settle();
    if (after) {
        after(page);
        settle();
    }
    page.window->hide();
    return std::unique_ptr<QWidget>(page.window);
}

QString question(int index) { return CompactChatView::starterQuestions().at(index); }

void addConversation(StillFacade& facade)
{
    facade.add(question(0),
               chinese() ? QStringLiteral("上午主要在 **文本编辑器** 里写季度报告，下午在 *Builder* 中修复了构建脚本，"
                                          "又看了 `budget.ods` 表格。")
                         : QStringLiteral("Most of the morning went into the **quarterly report** in *Text Editor*; "
                                          "in the afternoon you fixed the build script in Builder and went through "
                                          "the `budget.ods` sheet."),
               { QStringLiteral("demo-0-0-event-0"), QStringLiteral("demo-0-1-event-1"),
                 QStringLiteral("demo-0-2-event-2") });
    facade.add(question(1),
               chinese() ? QStringLiteral("大约一半时间在写作，三分之一在 Builder 中，其余是浏览网页和看图片。")
                         : QStringLiteral("About half of the day was writing, a third in Builder, and the rest "
                                          "browsing and looking at images."),
               { QStringLiteral("demo-0-1-event-0") });
}

} // namespace

/// The empty state shows once a conversation was had and its answers are gone.
std::unique_ptr<QWidget> emptyPage(bool configured)
{
    return shown(makePage([configured](StillFacade& facade) {
        facade.configured = configured;
        facade.add(question(0), QStringLiteral("…"));
    }),
                 [](Page& page) {
                     page.facade->saved.clear();
                     Q_EMIT page.facade->didChange();
                 });
}

ZORVIK_GALLERY_STATE("chat-page-empty-configured", QSize(432, 640), [] { return emptyPage(true); });
ZORVIK_GALLERY_STATE("chat-page-empty-unconfigured", QSize(432, 640), [] { return emptyPage(false); });
ZORVIK_GALLERY_STATE("chat-page-overview", QSize(432, 640), [] {
    return shown(makePage([](StillFacade& facade) { facade.configured = false; }, true, true));
});
ZORVIK_GALLERY_STATE("chat-page-overview-set-up", QSize(432, 640), [] {
    return shown(makePage([](StillFacade& facade) { facade.configured = false; }, true, false));
});
ZORVIK_GALLERY_STATE("chat-page-progress", QSize(432, 640), [] {
    return shown(makePage(addConversation), [](Page& page) {
        page.facade->progress = L10n::tr("Searching saved activity…");
        page.session->ask(question(2));
        Q_EMIT page.facade->didChange();
        settle(400);
    });
});
ZORVIK_GALLERY_STATE("chat-page-error", QSize(432, 640), [] {
    return shown(makePage([](StillFacade& facade) {
        addConversation(facade);
        facade.error = L10n::tr("The AI request failed. Check the endpoint, model, API key, and network, then retry.");
        facade.lastRequest = true;
    }));
});
ZORVIK_GALLERY_STATE("chat-page-jump", QSize(432, 640), [] {
    return shown(makePage([](StillFacade& facade) {
        addConversation(facade);
        addConversation(facade);
        addConversation(facade);
    }),
                 [](Page& page) {
                     page.view->transcriptController().showOverview(false);
                     settle(400);
                 });
});
