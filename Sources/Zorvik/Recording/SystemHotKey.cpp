#include "SystemHotKey.h"

#include "Platform/GlobalShortcuts.h"

namespace zorvik {

namespace {
std::uint32_t s_lastID = 0;
}

std::uint32_t SystemHotKey::lastID() { return s_lastID; }

SystemHotKey::Result SystemHotKey::registerKey(GlobalShortcuts& platform, const KeyCombination& combination,
                                               std::function<void()> handler)
{
    // Without a keyboard to grab on nothing is tried, and no identifier is used.
    if (!platform.isAvailable())
        return AppshotShortcutProblem(AppshotShortcutProblem::unavailable);
    const std::uint32_t id = ++s_lastID;
    switch (platform.grab(id, combination, std::move(handler))) {
    case GlobalShortcuts::GrabResult::grabbed:
        return std::unique_ptr<SystemHotKey>(new SystemHotKey(platform, id));
    case GlobalShortcuts::GrabResult::usedByAnotherApp:
        return AppshotShortcutProblem(AppshotShortcutProblem::usedByAnotherApp);
    case GlobalShortcuts::GrabResult::unavailable:
        break;
    }
    return AppshotShortcutProblem(AppshotShortcutProblem::unavailable);
}

std::optional<AppshotShortcutProblem> SystemHotKey::check(GlobalShortcuts& platform, const KeyCombination& combination)
{
    Result result = registerKey(platform, combination, [] { });
    if (auto* problem = std::get_if<AppshotShortcutProblem>(&result))
        return *problem;
    std::get<std::unique_ptr<SystemHotKey>>(result)->unregister();
    return std::nullopt;
}

void SystemHotKey::unregister()
{
    if (!m_registered)
        return;
    m_registered = false;
    m_platform->ungrab(m_id);
}

} // namespace zorvik
