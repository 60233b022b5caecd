#include "AppshotService.h"

#include "Recording/ActivityService.h"
#include "Recording/AppshotCapturer.h"
#include "Recording/AppshotTrigger.h"
#include "Recording/SystemHotKey.h"

#include <QCoreApplication>
#include <QPointer>

namespace zorvik {

AppshotService::AppshotService(ActivityService& activity, std::shared_ptr<AppshotPlatform> platform,
                               GlobalShortcuts& shortcuts, std::shared_ptr<Clock> clock, std::shared_ptr<Clock> uptime,
                               QObject* parent)
    : QObject(parent)
    , m_activity(activity)
    , m_platform(std::move(platform))
    , m_shortcuts(shortcuts)
    , m_clock(clock ? std::move(clock) : Clock::system())
    , m_trigger(std::make_unique<AppshotTrigger>(shortcuts, std::move(uptime)))
{
    QPointer<AppshotService> self(this);
    m_trigger->onTrigger = [self] {
        if (self)
            self->capture();
    };
}

AppshotService::~AppshotService()
{
    stop();
}

void AppshotService::start()
{
    if (!m_observers.isEmpty() || m_activity.isPreview() || !m_activity.allowsBackgroundWork())
        return;
    noteFrontmost();
    m_observers.append(connect(m_platform.get(), &AppshotPlatform::frontmostApplicationChanged, this,
                               &AppshotService::noteFrontmost));
    m_observers.append(connect(&m_activity, &ActivityService::didChange, this, &AppshotService::updateTrigger));
    m_accessibilityAllowed = m_platform->isAccessibilityTrusted();
    updateTrigger();
}

void AppshotService::stop()
{
    m_trigger->deactivate();
    for (const QMetaObject::Connection& connection : std::as_const(m_observers))
        disconnect(connection);
    m_observers.clear();
}

void AppshotService::noteFrontmost()
{
    // Activations of this app never replace the application the user came from.
    std::optional<RunningApplication> front = m_platform->frontmostApplication();
    if (front && !front->isCurrentProcess && front->processID != QCoreApplication::applicationPid())
        m_lastExternal = std::move(front);
}

void AppshotService::updateTrigger()
{
    const std::optional<AppshotShortcutProblem> old = m_trigger->problem();
    const bool trusted = m_platform->isAccessibilityTrusted();
    if (trusted != m_accessibilityAllowed) {
        // A change of trust builds the key grabs or the modifier watch afresh.
        m_accessibilityAllowed = trusted;
        m_trigger->deactivate();
    }
    m_trigger->setShortcut(m_activity.appshotShortcut());
    if (m_activity.appshotsEnabled()) {
        if (!m_trigger->isActive())
            m_trigger->activate();
    } else {
        m_trigger->deactivate();
    }
    if (m_trigger->problem() != old)
        announceShortcutChange();
}

void AppshotService::announceShortcutChange()
{
    Q_EMIT shortcutDidChange();
    if (onShortcutChange)
        onShortcutChange();
}

std::optional<AppshotShortcutProblem> AppshotService::shortcutProblem() const
{
    return m_trigger->problem();
}

std::optional<AppshotShortcutProblem> AppshotService::checkShortcut(const KeyCombination& combination)
{
    return SystemHotKey::check(m_shortcuts, combination);
}

void AppshotService::resumeShortcut()
{
    const std::optional<AppshotShortcutProblem> old = m_trigger->problem();
    m_trigger->setShortcut(m_activity.appshotShortcut());
    m_trigger->resume();
    if (m_trigger->problem() != old)
        announceShortcutChange();
}

void AppshotService::suspendShortcut()
{
    m_trigger->suspend();
}

void AppshotService::report(const AppshotOutcome& outcome)
{
    if (onOutcome)
        onOutcome(outcome);
}

void AppshotService::capture()
{
    if (m_activity.isPreview())
        return;
    if (m_inFlight)
        return report(AppshotOutcome::refused(AppshotRefusal::busy));
    if (!m_activity.store())
        return report(AppshotOutcome::refused(AppshotRefusal::unavailable));

    // Reading the window's context goes through the accessibility thread, so
    // the request counts as in flight from here: a second press meanwhile is busy.
    m_inFlight = true;
    QPointer<AppshotService> self(this);
    AppshotCapturer::target(*m_platform, m_activity.policy(), m_lastExternal, this,
                            [self](AppshotCapturer::TargetResult result) {
                                if (!self)
                                    return;
                                if (const AppshotRefusal* refusal = std::get_if<AppshotRefusal>(&result)) {
                                    self->m_inFlight = false;
                                    return self->report(AppshotOutcome::refused(*refusal));
                                }
                                self->captureTarget(std::get<AppshotTarget>(result));
                            });
}

void AppshotService::captureTarget(const AppshotTarget& target)
{
    if (target.frame && onCapturing)
        onCapturing(*target.frame);
    QPointer<AppshotService> self(this);
    const std::optional<QString> name = target.context.applicationName.isEmpty()
        ? std::nullopt
        : std::optional(target.context.applicationName);
    const std::optional<QRect> frame = target.frame;
    AppshotCapturer::capture(
        m_platform, target, *m_clock, this, [self, name, frame](AppshotCapturer::CaptureResult result) {
            if (!self)
                return;
            if (const AppshotRefusal* refusal = std::get_if<AppshotRefusal>(&result)) {
                self->m_inFlight = false;
                return self->report(AppshotOutcome::refused(*refusal, name));
            }
            CapturedAppshot captured = std::get<CapturedAppshot>(std::move(result));
            const std::optional<QImage> preview = captured.preview;
            self->m_activity.saveAppshot(captured.event, captured.image,
                                         [self, name, frame, preview](std::optional<ActivityEvent> stored) {
                                             if (!self)
                                                 return;
                                             self->m_inFlight = false;
                                             if (!stored)
                                                 return self->report(
                                                     AppshotOutcome::refused(AppshotRefusal::saveFailed, name));
                                             self->report(AppshotOutcome::saved(*stored, preview, frame));
                                         });
        });
}

} // namespace zorvik
