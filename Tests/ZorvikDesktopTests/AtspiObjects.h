#pragma once

// Small helpers over libatspi's objects for the desktop tests that read another
// process's accessibility tree directly.

#include <QString>
#include <QtGlobal>

#include <atspi/atspi.h>

#include <utility>

namespace zorvik::test {

/// `text` as a QString; frees it.
inline QString takeString(gchar* text)
{
    const QString result = text ? QString::fromUtf8(text) : QString();
    g_free(text);
    return result;
}

/// A strong reference to an accessible, released on destruction.
class Accessible {
public:
    explicit Accessible(AtspiAccessible* object = nullptr) : m_object(object) {}
    ~Accessible()
    {
        if (m_object)
            g_object_unref(m_object);
    }
    Accessible(Accessible&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
    Accessible& operator=(Accessible&& other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    Accessible(const Accessible&) = delete;
    Accessible& operator=(const Accessible&) = delete;

    AtspiAccessible* get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    AtspiAccessible* m_object;
};

/// The application of process `pid` in the registry, or nothing. The registry's
/// cache is cleared first, so a program started since the last look is found.
inline Accessible applicationOf(qint64 pid)
{
    Accessible desktop(atspi_get_desktop(0));
    if (!desktop)
        return Accessible();
    atspi_accessible_clear_cache(desktop.get());
    const gint count = atspi_accessible_get_child_count(desktop.get(), nullptr);
    for (gint index = 0; index < count; ++index) {
        Accessible candidate(atspi_accessible_get_child_at_index(desktop.get(), index, nullptr));
        if (candidate && atspi_accessible_get_process_id(candidate.get(), nullptr) == guint(pid))
            return candidate;
    }
    return Accessible();
}

/// Whether `object` has `state` now.
inline bool hasState(AtspiAccessible* object, AtspiStateType state)
{
    AtspiStateSet* states = atspi_accessible_get_state_set(object);
    const bool found = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return found;
}

} // namespace zorvik::test
