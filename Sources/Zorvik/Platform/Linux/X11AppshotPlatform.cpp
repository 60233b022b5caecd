#include "X11AppshotPlatform.h"

#include "Platform/AccessibilityContextReader.h"
#include "Dispatch.h"
#include "Platform/AppshotTextReader.h"
#include "Platform/Linux/AtspiBusTrust.h"
#include "Platform/Linux/AtspiThread.h"
#include "Platform/Linux/DesktopApplicationIdentity.h"
#include "Platform/Linux/LogindSessionLifecycle.h"
#include "Platform/Linux/X11WindowImage.h"
#include "Platform/Linux/XcbActiveWindowWatcher.h"

#include <QByteArray>

#include <cerrno>
#include <csignal>

namespace zorvik {

X11AppshotPlatform::X11AppshotPlatform(Parts parts, QObject* parent)
    : AppshotPlatform(parent)
    , m_parts(std::move(parts))
{
    if (!m_parts.trust)
        m_parts.trust = std::make_shared<AtspiBusTrust>();
    if (!m_parts.session)
        m_parts.session = std::make_shared<LogindSessionLifecycle>();
    if (!m_parts.windows)
        m_parts.windows = std::make_shared<XcbActiveWindowWatcher>();
    if (!m_parts.identity)
        m_parts.identity = std::make_shared<DesktopApplicationIdentity>();
    if (!m_parts.worker || !m_parts.secureInput) {
        AtspiThread& thread = AtspiThread::shared();
        if (!m_parts.worker)
            m_parts.worker = &thread;
        if (!m_parts.secureInput)
            m_parts.secureInput = &thread;
    }
    connect(m_parts.windows.get(), &ActiveWindowWatcher::activeWindowChanged, this, [this] {
        const std::optional<WindowInfo> active = m_parts.windows->activeWindow();
        m_parts.secureInput->frontChanged(active ? active->processID.value_or(0) : 0,
                                          m_parts.windows->activeWindowReadAt());
        Q_EMIT frontmostApplicationChanged();
    });
}

X11AppshotPlatform::X11AppshotPlatform(QObject* parent)
    : X11AppshotPlatform(Parts(), parent)
{
}

X11AppshotPlatform::~X11AppshotPlatform() = default;

bool X11AppshotPlatform::isAccessibilityTrusted() const
{
    return m_parts.trust->isTrusted();
}

bool X11AppshotPlatform::isScreenLocked() const
{
    return m_parts.session->isLocked();
}

bool X11AppshotPlatform::isSessionOnConsole() const
{
    return m_parts.session->isActive();
}

std::optional<RunningApplication> X11AppshotPlatform::frontmostApplication() const
{
    const std::optional<WindowInfo> active = m_parts.windows->activeWindow();
    if (!active)
        return std::nullopt;
    return m_parts.identity->identify(*active);
}

bool X11AppshotPlatform::isRunning(qint64 processID) const
{
    if (processID <= 0)
        return false;
    return ::kill(pid_t(processID), 0) == 0 || errno == EPERM;
}

bool X11AppshotPlatform::isSecureInputActive() const
{
    return m_parts.secureInput->isActive();
}

void X11AppshotPlatform::readWindowContext(const RunningApplication& application, const CapturePolicy& policy,
                                           QObject* receiver,
                                           std::function<void(std::optional<AppshotWindowContext>)> done)
{
    const std::optional<QString> applicationID = AccessibilityContextReader::recordableApplicationID(application, policy);
    if (!applicationID) {
        Dispatch::toOwner(receiver, [done] { done(std::nullopt); });
        return;
    }
    // The window is found through the window as the window system shows it
    // now wherever the application shows no active window: one no longer in
    // front (our panel is), and one in front whose toolkit counts its window
    // inactive while the shortcut's key grab holds the keyboard (GTK does).
    RunningApplication reading = application;
    std::optional<AccessibilityContextReader::WindowHint> hint;
    const std::optional<WindowInfo> front = m_parts.windows->activeWindow();
    if (application.windowID) {
        const bool inFront = front && front->id == application.windowID;
        for (const WindowInfo& window : m_parts.windows->windows()) {
            if (window.id == application.windowID && !window.geometry.isEmpty()) {
                hint = AccessibilityContextReader::WindowHint { window.geometry, window.title };
                if (!inFront)
                    reading.windowTitle = window.title;
                break;
            }
        }
    }
    m_parts.worker->run<std::optional<AppshotWindowContext>>(
        AccessibilityContextReader::snapshotTimeout, receiver,
        [reading, policy, hint](AccessibilityJob& job) -> std::optional<AppshotWindowContext> {
            std::optional<AccessibilityContextSnapshot> snapshot = AccessibilityContextReader::snapshot(
                reading, policy, job.desktop(), [&job] { return job.expired(); }, hint);
            if (!snapshot)
                return std::nullopt;
            AppshotWindowContext context { std::move(*snapshot), std::nullopt };
            if (context.snapshot.window && !job.expired()) {
                const AccessibilityRead<QRect> extents = context.snapshot.window->extents();
                if (extents.hasValue() && !extents.value().isEmpty())
                    context.frame = extents.value();
            }
            // No window element: a program that is not on the bus at all
            // (xterm, a toolkit without accessibility) has nothing to read.
            if (!context.snapshot.window && !job.expired())
                context.exposesNoTree = !job.desktop().application(reading.processID) && !job.expired();
            return context;
        },
        [application, applicationID, done](std::optional<std::optional<AppshotWindowContext>> result) {
            if (result)
                return done(*result);
            // A hung application still has a window to take a picture of.
            done(AppshotWindowContext { AccessibilityContextReader::undetermined(application, *applicationID),
                                        std::nullopt });
        });
}

QList<WindowInfo> X11AppshotPlatform::windows() const
{
    return m_parts.windows->windows();
}

void X11AppshotPlatform::readWindowText(const AccessibilityElementRef& window, QObject* receiver,
                                        std::function<void(AppshotTextRead)> done)
{
    m_parts.worker->run<AppshotTextRead>(
        textTimeout, receiver, [window](AccessibilityJob& job) { return AppshotTextReader::read(job, window); },
        [done](std::optional<AppshotTextRead> result) {
            done(result.value_or(AppshotTextRead { AppshotTextRead::Outcome::failed, std::nullopt, std::nullopt }));
        });
}

void X11AppshotPlatform::requestAccessibility()
{
    m_parts.trust->requestTrust();
}

std::optional<QImage> X11AppshotPlatform::windowImage(quint32 windowID)
{
    return X11WindowImage::capture(windowID);
}

} // namespace zorvik
