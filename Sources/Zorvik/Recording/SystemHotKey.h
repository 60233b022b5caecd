#pragma once

#include "AppshotShortcutProblem.h"
#include "Keys/KeyCombination.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace zorvik {

class GlobalShortcuts;

/// One registered system-wide key combination. Identifiers count up from 1 for
/// the whole process, one per registration attempt, and are never reused.
/// Dropping a hot key without `unregister()` leaves the grab in place.
class SystemHotKey {
public:
    using Result = std::variant<std::unique_ptr<SystemHotKey>, AppshotShortcutProblem>;

    static Result registerKey(GlobalShortcuts& platform, const KeyCombination& combination,
                              std::function<void()> handler);
    /// Whether the combination could be registered: registers it with a handler
    /// that does nothing and releases it at once.
    static std::optional<AppshotShortcutProblem> check(GlobalShortcuts& platform, const KeyCombination& combination);

    void unregister();
    std::uint32_t id() const { return m_id; }
    bool isRegistered() const { return m_registered; }

    /// The last identifier handed out (tests).
    static std::uint32_t lastID();

private:
    SystemHotKey(GlobalShortcuts& platform, std::uint32_t id) : m_platform(&platform), m_id(id) { }
    GlobalShortcuts* m_platform;
    std::uint32_t m_id;
    bool m_registered = true;
};

} // namespace zorvik
