#pragma once

#include "Recording/BackgroundService.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class ActivityService;
class AppshotFlash;
class AppshotPlatform;
class AppshotService;
class AppshotToast;
class CapturedContentWindowController;
class GlobalShortcuts;

/// Appshots as the app runs them: the service with its shortcut, the flash
/// over the window being captured, the toast with the outcome, and the
/// captured-content window that the toast opens.
class AppshotFeedback final : public QObject, public BackgroundService {
    Q_OBJECT
public:
    AppshotFeedback(ActivityService& activity, std::shared_ptr<AppshotPlatform> platform, GlobalShortcuts& shortcuts,
                    QObject* parent = nullptr);
    ~AppshotFeedback() override;

    bool isStarted() const override;
    void start() override;
    void stop() override;

    /// Where the toast hangs from: the status item's frame, when it has one.
    std::function<std::optional<QRect>()> anchor;

    AppshotService& service() { return *m_service; }
    AppshotFlash& flash() { return *m_flash; }
    AppshotToast& toast() { return *m_toast; }

private:
    ActivityService& m_activity;
    std::unique_ptr<AppshotService> m_service;
    std::unique_ptr<AppshotFlash> m_flash;
    std::unique_ptr<AppshotToast> m_toast;
    std::unique_ptr<CapturedContentWindowController> m_window;
};

} // namespace zorvik
