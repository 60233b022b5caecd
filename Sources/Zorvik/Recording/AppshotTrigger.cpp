#include "AppshotTrigger.h"

#include "Platform/GlobalShortcuts.h"
#include "UptimeClock.h"

#include <QPointer>

namespace zorvik {

AppshotTrigger::AppshotTrigger(GlobalShortcuts& platform, std::shared_ptr<Clock> uptime, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_uptime(uptime ? std::move(uptime) : std::make_shared<UptimeClock>())
{
}

AppshotTrigger::~AppshotTrigger() { uninstall(); }

void AppshotTrigger::setShortcut(const AppshotShortcut& shortcut)
{
    if (shortcut.rawValue() == m_shortcut.rawValue())
        return;
    m_shortcut = shortcut;
    uninstall();
    m_problem.reset();
    install();
}

void AppshotTrigger::activate()
{
    m_isActive = true;
    install();
}

void AppshotTrigger::deactivate()
{
    m_isActive = false;
    uninstall();
    m_problem.reset();
}

void AppshotTrigger::suspend()
{
    m_isSuspended = true;
    uninstall();
}

void AppshotTrigger::resume()
{
    m_isSuspended = false;
    install();
}

void AppshotTrigger::install()
{
    if (!m_isActive || m_isSuspended || isInstalled())
        return;
    m_problem.reset();
    QPointer<AppshotTrigger> self(this);
    if (!m_shortcut.isModifierPair()) {
        auto result = SystemHotKey::registerKey(m_platform, m_shortcut.combination(), [self] {
            if (self)
                self->fire();
        });
        if (auto* problem = std::get_if<AppshotShortcutProblem>(&result))
            m_problem = *problem;
        else
            m_hotKey = std::move(std::get<std::unique_ptr<SystemHotKey>>(result));
        return;
    }
    m_detector = ModifierPairDetector { m_shortcut.pairModifier(), true };
    // One watch sees the modifier keys wherever the focus is, this app's own windows included.
    const int token = m_platform.watchModifiers([self](std::uint64_t flags) {
        if (self)
            self->receive(flags);
    });
    if (token != 0)
        m_monitors.append(token);
}

void AppshotTrigger::uninstall()
{
    for (int token : std::as_const(m_monitors))
        m_platform.stopWatchingModifiers(token);
    m_monitors.clear();
    if (m_hotKey) {
        m_hotKey->unregister();
        m_hotKey.reset();
    }
    m_detector.armed = true;
}

void AppshotTrigger::receive(std::uint64_t flags)
{
    if (m_detector.feed(flags))
        fire();
}

void AppshotTrigger::fire()
{
    const double now = m_uptime->now();
    if (now - m_lastFired < debounceSeconds)
        return;
    m_lastFired = now;
    if (onTrigger)
        onTrigger();
}

} // namespace zorvik
