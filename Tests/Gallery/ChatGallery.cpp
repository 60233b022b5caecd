#include "GalleryRegistry.h"

#include "AICredentialStoring.h"
#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Chat/AIViewController.h"
#include "Chat/ChatComposer.h"
#include "Chat/ChatMessageRow.h"
#include "CloudAIEngine.h"
#include "Chat/ChatReplyText.h"
#include "Chat/ChatResponseStatus.h"
#include "Chat/ChatTranscript.h"
#include "DiagnosticLog.h"
#include "L10n.h"
#include "Theme.h"
#include "UserDefaults.h"
#include "../ZorvikTests/Fakes/MemoryCredentials.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

std::unique_ptr<QWidget> panel(QWidget* content, int margin = 12)
{
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::Surface::background());
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(content);
    return window;
}

enum class AIPageState { unconfigured, configured, testing, error };

std::unique_ptr<QWidget> aiPage(AIPageState state)
{
    static int counter = 0;
    const QString name = QStringLiteral("ai-%1").arg(++counter);
    UserDefaults defaults(gallery::folder("chat").filePath(name + ".conf"));
    auto* activity = new ActivityService(true, defaults, std::nullopt, gallery::log(), true);
    AIService::Dependencies dependencies;
    dependencies.connectionTester = [](const AIConfiguration&, const QString&, const CancellationToken& token) {
        QDeadlineTimer deadline(1500);
        while (!token.isCancelled() && !deadline.hasExpired())
            QThread::msleep(10);
    };
    auto* service = new AIService(*activity, defaults, std::make_shared<MemoryCredentials>(), gallery::log(),
                                  dependencies);
    if (state != AIPageState::unconfigured) {
        AIConfiguration configuration = service->configuration();
        configuration.model = QStringLiteral("deepseek-chat");
        configuration.cloudEnabled = true;
        if (state != AIPageState::error)
            service->saveConfiguration(configuration, QStringLiteral("sk-gallery"));
        else
            service->saveConfiguration(configuration, std::nullopt);
    }
    auto* page = new AIViewController(*service);
    auto window = panel(page, 18);
    activity->setParent(window.get());
    service->setParent(window.get());
    window->resize(432, 728);
    window->show();
    QCoreApplication::processEvents();
    if (state == AIPageState::configured) {
        page->saveSettings();
    } else if (state == AIPageState::testing) {
        page->testConnection();
    } else if (state == AIPageState::error) {
        page->testConnection();
        gallery::waitFor([service] { return service->errorMessage().has_value(); });
    }
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    window->hide();
    return window;
}

std::unique_ptr<QWidget> composers()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(14);
    auto add = [&](const ChatComposer::State& state, bool focused) {
        auto* composer = new ChatComposer(column);
        composer->update(state);
        composer->setFixedHeight(composer->composerHeight(380));
        layout->addWidget(composer);
        if (focused)
            composer->editor().setFocus();
    };
    add({}, false);
    add({ L10n::tr("What did I work on this afternoon?"), false, false, true, false, false, 0 }, false);
    add({ QStringLiteral("Line one\nLine two\nLine three\nLine four"), false, false, true, true, false, 0 }, false);
    add({ QString(), false, true, true, true, false, 0 }, false);
    add({ QString(), false, false, true, true, true, 0 }, false);
    layout->addStretch(1);
    return panel(column);
}

std::unique_ptr<QWidget> statuses()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setSpacing(10);
    const Instant now = Clock::system()->now();
    const QString sentences[] = { QString(), L10n::tr("Searching your saved history…"),
                                  L10n::tr("Reading activity details…"),
                                  L10n::tr("Writing an answer with source links…") };
    int seconds = 1;
    for (const QString& sentence : sentences) {
        layout->addWidget(new ChatResponseStatus(sentence, now - seconds, nullptr, column));
        seconds *= 4;
    }
    layout->addStretch(1);
    return panel(column);
}

/// The transcript's real rows: questions, answers with their sources, a hint, the progress row.
std::unique_ptr<QWidget> transcript()
{
    static ChatTranscriptController controller;
    auto* view = new ChatTranscriptScrollView(controller);
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(6, 0, 6, 10);
    layout->setSpacing(8);
    const auto add = [&](CompactChatMessage message) {
        const int spacing = layout->count() == 0 ? 0 : 14;
        layout->addWidget(new ChatMessageRow(message, std::nullopt, spacing, nullptr, content));
    };
    add({ QStringLiteral("A-user"), CompactChatMessage::Role::user, L10n::tr("What did I work on this afternoon?"), {},
          std::nullopt, std::nullopt });
    add({ QStringLiteral("A-assistant"), CompactChatMessage::Role::assistant,
          QStringLiteral("You spent most of the afternoon on the **quarterly report** in *Text Editor*, "
                         "then reviewed the `budget.ods` sheet and read [the release notes](https://example.com/notes)."),
          { QStringLiteral("event-1"), QStringLiteral("event-2") }, 12.4, std::nullopt });
    add({ QStringLiteral("B-user"), CompactChatMessage::Role::user, L10n::tr("Did I call the bank?"), {}, std::nullopt,
          std::nullopt });
    add({ QStringLiteral("B-assistant"), CompactChatMessage::Role::assistant,
          L10n::tr(CloudAIEngine::noEvidenceText), {}, 4.0,
          L10n::tr("Tip: keep a moment for the work you want to remember, or include app content in Settings and ask again.") });
    auto* progress = new QWidget(content);
    auto* progressLayout = new QVBoxLayout(progress);
    progressLayout->setContentsMargins(0, 12, 0, 0);
    progressLayout->addWidget(new ChatResponseStatus(L10n::tr("Searching saved activity…"), Clock::system()->now() - 3,
                                                     nullptr, progress), 0, Qt::AlignLeft);
    layout->addWidget(progress);
    view->install(content);
    return panel(view);
}

} // namespace

ZORVIK_GALLERY_STATE("ai-settings-unconfigured", QSize(432, 728), [] { return aiPage(AIPageState::unconfigured); });
ZORVIK_GALLERY_STATE("ai-settings-configured", QSize(432, 728), [] { return aiPage(AIPageState::configured); });
ZORVIK_GALLERY_STATE("ai-settings-testing", QSize(432, 728), [] { return aiPage(AIPageState::testing); });
ZORVIK_GALLERY_STATE("ai-settings-error", QSize(432, 728), [] { return aiPage(AIPageState::error); });
ZORVIK_GALLERY_STATE("chat-composer-states", QSize(432, 420), composers);
ZORVIK_GALLERY_STATE("chat-status-stages", QSize(432, 200), statuses);
ZORVIK_GALLERY_STATE("chat-transcript", QSize(432, 560), transcript);
