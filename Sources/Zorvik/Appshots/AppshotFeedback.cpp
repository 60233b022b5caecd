#include "AppshotFeedback.h"

#include "Recording/ActivityService.h"
#include "Appshots/AppshotFlash.h"
#include "Recording/AppshotService.h"
#include "Appshots/AppshotToast.h"
#include "Appshots/CapturedContentWindowController.h"

#include <QGuiApplication>

namespace zorvik {

namespace {

/// Window-system pixels to the logical pixels of Qt's windows.
QRect logical(const QRect& rect)
{
    const double ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1;
    if (ratio == 1)
        return rect;
    return QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio).toAlignedRect();
}

} // namespace

AppshotFeedback::AppshotFeedback(ActivityService& activity, std::shared_ptr<AppshotPlatform> platform,
                                 GlobalShortcuts& shortcuts, QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_service(std::make_unique<AppshotService>(activity, platform, shortcuts))
    , m_flash(std::make_unique<AppshotFlash>())
    , m_toast(std::make_unique<AppshotToast>())
{
    m_service->onCapturing = [this](const QRect& window) { m_flash->show(logical(window)); };
    m_service->onOutcome = [this](const AppshotOutcome& outcome) {
        AppshotOutcome shown = outcome;
        if (auto* saved = std::get_if<AppshotOutcome::Saved>(&shown.value); saved && saved->window)
            saved->window = logical(*saved->window);
        m_toast->show(shown, anchor ? anchor() : std::nullopt);
    };
    // There is no screen-capture permission to ask for on this desktop, so
    // the toast's screen-recording action stays unset.
    // A click on "Allow Accessibility to take appshots" is the user's own request.
    m_toast->onOpenAccessibility = [platform] { platform->requestAccessibility(); };
    m_toast->onOpen = [this](const ActivityEvent& event) {
        m_window = std::make_unique<CapturedContentWindowController>(event, m_activity);
        m_window->present();
    };
}

AppshotFeedback::~AppshotFeedback() = default;

bool AppshotFeedback::isStarted() const
{
    return m_service->isStarted();
}

void AppshotFeedback::start()
{
    m_service->start();
}

void AppshotFeedback::stop()
{
    m_service->stop();
    m_flash->dismiss();
    m_toast->hide();
}

} // namespace zorvik
