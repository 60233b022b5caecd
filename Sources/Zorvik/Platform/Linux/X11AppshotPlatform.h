#pragma once

#include "Platform/AppshotPlatform.h"

#include <memory>

namespace zorvik {

class AccessibilityTrust;
class AccessibilityWorker;
class ActiveWindowWatcher;
class ApplicationIdentity;
class SecureInput;
class SessionLifecycle;

/// Appshots on an X11 session: the active window from the window manager's
/// hints, accessibility over AT-SPI, the lock state from logind and the
/// pixels over xcb.
class X11AppshotPlatform : public AppshotPlatform {
    Q_OBJECT
public:
    struct Parts {
        std::shared_ptr<AccessibilityTrust> trust;
        std::shared_ptr<SessionLifecycle> session;
        std::shared_ptr<ActiveWindowWatcher> windows;
        std::shared_ptr<ApplicationIdentity> identity;
        AccessibilityWorker* worker = nullptr;
        SecureInput* secureInput = nullptr;
    };
    /// Every part left empty is made for the session this process runs in.
    explicit X11AppshotPlatform(Parts parts, QObject* parent = nullptr);
    explicit X11AppshotPlatform(QObject* parent = nullptr);
    ~X11AppshotPlatform() override;

    bool isAccessibilityTrusted() const override;
    bool isScreenLocked() const override;
    bool isSessionOnConsole() const override;
    std::optional<RunningApplication> frontmostApplication() const override;
    bool isRunning(qint64 processID) const override;
    bool isSecureInputActive() const override;
    void readWindowContext(const RunningApplication& application, const CapturePolicy& policy, QObject* receiver,
                           std::function<void(std::optional<AppshotWindowContext>)> done) override;
    QList<WindowInfo> windows() const override;
    void readWindowText(const AccessibilityElementRef& window, QObject* receiver,
                        std::function<void(AppshotTextRead)> done) override;
    std::optional<QImage> windowImage(quint32 windowID) override;
    void requestAccessibility() override;

    /// How long the text of one window may take to read, in seconds: the walk's
    /// own time budget and a margin for its last read.
    static constexpr double textTimeout = 2.5;

private:
    Parts m_parts;
};

} // namespace zorvik
