#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zorvik {

/// What an event records. The stored string is the only serialised form.
class ActivityKind {
public:
    enum Value {
        appActivated,
        windowChanged,
        contentChanged,
        moment,
        appshot,
        click,
        drag,
        inputBurst,
        shortcut,
        submit,
    };

    constexpr ActivityKind(Value value) : m_value(value) {}
    constexpr operator Value() const { return m_value; }

    /// "app_activated", "window_changed", …: the payload, column and record form.
    QString rawValue() const;
    /// Exact, case-sensitive; nothing for any other string.
    static std::optional<ActivityKind> fromRawValue(const QString& raw);
    /// Every kind, in declaration order.
    static QList<ActivityKind> allCases();

    /// The English text of the display name, which is also its lookup key.
    QString displayNameKey() const;
    /// The display name in the interface language.
    QString displayName() const;

private:
    Value m_value;
};

inline size_t qHash(ActivityKind kind, size_t seed = 0) noexcept { return ::qHash(int(ActivityKind::Value(kind)), seed); }

} // namespace zorvik
