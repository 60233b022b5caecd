#include "GalleryRegistry.h"

#include "AICredentialStoring.h"
#include "Recording/ActivityService.h"
#include "AI/AIService.h"
#include "Chat/AIViewController.h"
#include "ContentSnapshot.h"
#include "DayCalendar.h"
#include "DiagnosticLog.h"
#include "L10n.h"
#include "Theme.h"
#include "UserDefaults.h"
#include "../ZorvikTests/Fakes/MemoryCredentials.h"
#include "GallerySupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QHash>
#include <QVBoxLayout>

using namespace zorvik;

namespace {

/// The AI page over a history of its own holding one saved moment with a
/// note and cut captured text, opened for `sourceID` as a citation opens it.
std::unique_ptr<QWidget> sourcePage(const QString& name, const QString& sourceID)
{
    UserDefaults defaults(gallery::folder("source-viewer").filePath(name + ".conf"));
    QDir().mkpath(gallery::folder("source-viewer").filePath(name));
    auto* activity = new ActivityService(false, defaults, QUrl::fromLocalFile(gallery::folder("source-viewer").filePath(name + "/activity.sqlite")),
                                         gallery::log(), true);
    gallery::waitFor([activity] { return activity->store() != nullptr; });

    ActivityEvent event;
    event.id = QStringLiteral("6F1C2A9E-3B4D-4E8F-9A10-2C5D7E8F9B01");
    event.occurredAt = DayCalendar().instant(2026, 5, 12, 14, 32, 5);
    event.kind = ActivityKind::moment;
    event.context = { QStringLiteral("org.gnome.TextEditor"), QStringLiteral("Text Editor"),
                      QStringLiteral("Quarterly report — draft.md"), std::nullopt };
    event.note = QStringLiteral("Send the revenue section to Dana before Friday.");
    event.content = ContentSnapshot(QStringLiteral("Quarterly report\n\nRevenue grew 12% over the last quarter, driven "
                                                   "by the new subscription plans. Churn fell to 2.1%.\n\nNext steps:\n"
                                                   "- Review the hiring plan with Dana\n- Send the draft to the board"),
                                    42, true, ContentLimits::automatic);
    activity->store()->append(event);

    auto* service = new AIService(*activity, defaults, std::make_shared<MemoryCredentials>(), gallery::log());
    auto* page = new AIViewController(*service);
    page->setBackTitle(L10n::tr("Back to chat"));
    auto window = std::make_unique<QWidget>();
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Theme::Surface::background());
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(18, 18, 18, 18);
    layout->addWidget(page);
    activity->setParent(window.get());
    service->setParent(window.get());
    window->resize(432, 728);
    window->show();
    QCoreApplication::processEvents();
    page->showSettings();
    page->showSource(sourceID);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    window->hide();
    return window;
}

} // namespace

ZORVIK_GALLERY_STATE("ai-source-viewer", QSize(432, 728),
                     [] { return sourcePage(QStringLiteral("source-viewer"), QStringLiteral("6F1C2A9E-3B4D-4E8F-9A10-2C5D7E8F9B01")); });
ZORVIK_GALLERY_STATE("ai-source-missing", QSize(432, 728),
                     [] { return sourcePage(QStringLiteral("source-missing"), QStringLiteral("0D6E5B4A-DELETED")); });
