#pragma once

#include <optional>
#include <utility>

namespace zorvik {

/// The result of one accessibility read: a value, a determined absence (the
/// element has no such attribute or interface), or a failure (timeout, gone,
/// error), which leaves the answer undetermined.
template <typename T>
class AccessibilityRead {
public:
    static AccessibilityRead of(T value) { return AccessibilityRead(std::move(value)); }
    static AccessibilityRead absent() { return AccessibilityRead(true); }
    static AccessibilityRead failed() { return AccessibilityRead(false); }

    /// True for a value or a determined absence.
    bool determined() const { return m_determined; }
    bool hasValue() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    /// The value, or nothing for both an absence and a failure.
    const std::optional<T>& optional() const { return m_value; }

private:
    explicit AccessibilityRead(T value) : m_value(std::move(value)), m_determined(true) {}
    explicit AccessibilityRead(bool determined) : m_determined(determined) {}

    std::optional<T> m_value;
    bool m_determined;
};

} // namespace zorvik
