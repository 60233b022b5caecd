#pragma once

#include <QString>

#include <optional>

class QJsonValue;

namespace zorvik {

/// What a home widget shows. A kind text this version does not know is kept
/// as `unknown` with its text, so a layout written by another version reads
/// and writes back unchanged.
class HomeWidgetKind {
public:
    enum class Case { morningNote, tomorrowSuggestions, savedMoments, dailyRecap, activityOverview, unknown };

    HomeWidgetKind(Case value = Case::morningNote) : m_case(value) {}
    static HomeWidgetKind unknown(const QString& text);

    /// Exact (case-sensitive) match against the five stored texts; anything else is unknown.
    static HomeWidgetKind fromStoredText(const QString& text);
    /// Nothing when the value is not a JSON string.
    static std::optional<HomeWidgetKind> fromJson(const QJsonValue& value);

    Case value() const { return m_case; }
    QString storedText() const;
    /// The list limit of a stored entry that leaves it out.
    int defaultMaxVisibleItems() const;
    /// Whether the chat page shows widgets of this kind (at most one entry each).
    bool isShown() const;

    friend bool operator==(const HomeWidgetKind& a, const HomeWidgetKind& b)
    {
        return a.m_case == b.m_case && (a.m_case != Case::unknown || a.m_text == b.m_text);
    }

private:
    Case m_case;
    QString m_text;
};

} // namespace zorvik
