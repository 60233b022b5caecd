#include "Platform/AccessibilityContextReader.h"

#include "Platform/PrivateBrowsing.h"
#include "Dispatch.h"
#include "Graphemes.h"
#include "Platform/AccessibilityWorker.h"

#include <QPointer>

namespace zorvik::AccessibilityContextReader {

namespace {

QString displayName(const RunningApplication& application, const std::optional<QString>& accessibleName,
                    const QString& applicationID)
{
    QString name;
    if (application.localizedName && !application.localizedName->trimmed().isEmpty())
        name = *application.localizedName;
    else if (accessibleName && !accessibleName->trimmed().isEmpty())
        name = *accessibleName;
    else if (!application.className.trimmed().isEmpty())
        name = application.className;
    else
        name = applicationID;
    return Graphemes::prefix(name, CapturePolicy::maximumApplicationNameLength);
}

// The window element's name as its title. An empty answer is taken only once
// the element shows it still exists and gives it again: a window that is going
// away answers "" too, and so may a read that failed on the way without
// reporting an error. `unread` is set where the name could not be had.
std::optional<QString> windowName(AccessibilityElement& window, const std::function<bool()>& timeUp, bool& unread)
{
    AccessibilityRead<QString> name = window.name();
    if (name.hasValue() && name.value().isEmpty()) {
        if (timeUp())
            return std::nullopt;
        const AccessibilityRead<AccessibilityStates> states = window.states();
        // A window that has lost the front (it is closing) or is gone tells
        // nothing of its title.
        if (!states.hasValue() || states.value().defunct || !states.value().active) {
            unread = true;
            return std::nullopt;
        }
        if (timeUp())
            return std::nullopt;
        name = window.name();
    }
    unread = !name.determined();
    return name.optional();
}

bool isBrowser(const QString& applicationID)
{
    return CapturePolicy::browserApplicationIDs().contains(applicationID);
}

} // namespace

std::optional<QString> recordableApplicationID(const RunningApplication& application, const CapturePolicy& policy)
{
    if (!application.applicationID)
        return std::nullopt;
    const QString& applicationID = *application.applicationID;
    if (!policy.allows(applicationID) || application.isCurrentProcess)
        return std::nullopt;
    return applicationID;
}

AccessibilityContextSnapshot undetermined(const RunningApplication& application, const QString& applicationID)
{
    AccessibilityContextSnapshot result;
    result.context.applicationID = applicationID;
    result.context.applicationName = displayName(application, std::nullopt, applicationID);
    return result;
}

std::optional<AccessibilityContextSnapshot> snapshot(const RunningApplication& application, const CapturePolicy& policy,
                                                     AccessibilityDesktop& desktop,
                                                     const std::function<bool()>& expired,
                                                     const std::optional<WindowHint>& hint)
{
    const std::optional<QString> recordable = recordableApplicationID(application, policy);
    if (!recordable)
        return std::nullopt;
    const QString& applicationID = *recordable;
    bool ranOut = false;
    const auto timeUp = [&] {
        ranOut = ranOut || (expired && expired());
        return ranOut;
    };

    desktop.setMessagingTimeout(messagingTimeout);
    const qint64 pid = application.processID;

    // Focus: the element, then its role. There is no subrole on this platform;
    // a role that could not be read leaves the focus unknown.
    // An application that is not in front has no active window: the hinted
    // one stands in, with the focus it had when it was last active.
    AccessibilityElementRef hinted;
    if (hint && !timeUp()) {
        const AccessibilityRead<AccessibilityElementRef> active = desktop.focusedWindow(pid);
        if (active.determined() && !active.hasValue() && !timeUp()) {
            const AccessibilityRead<AccessibilityElementRef> found = desktop.windowAt(pid, hint->frame, hint->title);
            if (found.hasValue())
                hinted = found.value();
        }
    }

    AccessibilityElementRef focused;
    std::optional<AccessibilityRole> role;
    bool roleReadable = false;
    bool focusReadFailed = false;
    if (!timeUp()) {
        const AccessibilityRead<AccessibilityElementRef> focus
            = hinted ? desktop.lastFocusIn(pid, hinted) : desktop.focusedElement(pid);
        focusReadFailed = !focus.determined();
        if (focus.hasValue() && focus.value())
            focused = focus.value();
    }

    AccessibilityElementRef window = hinted;
    if (!window && !timeUp()) {
        const AccessibilityRead<AccessibilityElementRef> read = desktop.focusedWindow(pid);
        if (read.hasValue())
            window = read.value();
    }
    // A window read for an appshot (hinted) that shows no focus although it is
    // active: the key grab of the shortcut that asked for the appshot holds
    // the keyboard, and the toolkit (GTK) takes the focus from the window
    // until the keys are released. The focus it had stands in.
    if (hint && !hinted && window && !focused && !focusReadFailed && !timeUp()) {
        const AccessibilityRead<AccessibilityElementRef> kept = desktop.lastFocusIn(pid, window);
        focusReadFailed = !kept.determined();
        if (kept.hasValue() && kept.value())
            focused = kept.value();
    }

    if (focused && !timeUp()) {
        const AccessibilityRead<AccessibilityRole> read = focused->role();
        roleReadable = read.determined();
        focusReadFailed = !roleReadable;
        role = read.optional();
    }
    const bool sensitive = desktop.secureInputActive() || role == AccessibilityRole::passwordText;
    const bool known = focused && role && roleReadable;

    // A focus that cannot be found in a window the window system names may be
    // a program that does not answer (stopped, busy) and is answered for from
    // a cache: its window's name, never cached, tells the two apart. A call
    // that timed out may come back as an empty name rather than an error,
    // which a window with a title does not have.
    if (!known && !focusReadFailed && !sensitive && window && application.windowTitle && !timeUp()) {
        const AccessibilityRead<QString> name = window->name();
        focusReadFailed = !name.determined()
            || (name.hasValue() && name.value().isEmpty() && !application.windowTitle->isEmpty());
    }

    const bool browser = isBrowser(applicationID);
    std::optional<QString> title;
    bool titleIsUnread = false;
    const bool titleWanted
        = known && !sensitive && (policy.captureWindowTitles || (policy.captureAppContent && browser));
    if (titleWanted) {
        // The window system's title of the window in front is current and costs no
        // accessibility read; the window element's name stands in without one.
        if (application.windowTitle)
            title = application.windowTitle;
        else if (window && !timeUp())
            title = windowName(*window, timeUp, titleIsUnread);
    }
    // A focus that could not be read leaves the title unread even where the
    // window system names the window: a busy program that does not answer is
    // no program without a focus. Where the window element is to give the
    // title, so does a process that shows no window in front: it is closing or
    // hiding it (a closing program drops its focus with its window, and can
    // take a while longer to exit).
    if ((focusReadFailed || (!window && !application.windowTitle)) && !sensitive && policy.captureWindowTitles)
        titleIsUnread = true;

    const bool isPrivate = PrivateBrowsing::isLikelyPrivateBrowserWindow(applicationID, title);

    AccessibilityContextSnapshot result;
    result.context.applicationID = applicationID;
    if (policy.captureWindowTitles && title)
        result.context.windowTitle = Graphemes::prefix(*title, CapturePolicy::maximumWindowTitleLength,
                                                        CapturePolicy::maximumWindowTitleUnits);
    if (policy.captureWindowTitles && known && !sensitive && !isPrivate && (title || !browser) && !timeUp()) {
        const AccessibilityRead<QString> location = desktop.documentLocation(window, focused);
        if (location.hasValue())
            result.context.source = ActivitySource::fromReported(location.value());
    }

    std::optional<QString> accessibleName;
    if (!application.localizedName && !timeUp()) {
        if (const AccessibilityElementRef app = desktop.application(pid))
            accessibleName = app->name().optional();
    }
    // Reads cut short by the deadline leave nothing half-known, and tell
    // nothing new about the window.
    if (ranOut)
        return unread(application, applicationID);
    result.context.applicationName = displayName(application, accessibleName, applicationID);
    result.focusIsKnown = known;
    result.isSensitiveContext = sensitive;
    result.isLikelyPrivateBrowsing = isPrivate;
    result.titleIsUnread = titleIsUnread;
    result.window = window;
    return result;
}

AccessibilityContextSnapshot unread(const RunningApplication& application, const QString& applicationID)
{
    AccessibilityContextSnapshot result = undetermined(application, applicationID);
    result.titleIsUnread = true;
    return result;
}

void requestSnapshot(AccessibilityWorker& worker, const RunningApplication& application, const CapturePolicy& policy,
                     QObject* receiver, std::function<void(std::optional<AccessibilityContextSnapshot>)> done)
{
    const std::optional<QString> recordable = recordableApplicationID(application, policy);
    if (!recordable) {
        QPointer<QObject> guard(receiver);
        Dispatch::toOwner(guard.data(), [done] { done(std::nullopt); });
        return;
    }
    const QString applicationID = *recordable;
    worker.run<std::optional<AccessibilityContextSnapshot>>(
        snapshotTimeout, receiver,
        [application, policy](AccessibilityJob& job) {
            return snapshot(application, policy, job.desktop(), [&job] { return job.expired(); });
        },
        [application, applicationID, done](std::optional<std::optional<AccessibilityContextSnapshot>> result) {
            if (result)
                done(*result);
            else
                done(unread(application, applicationID));
        });
}

} // namespace zorvik::AccessibilityContextReader
