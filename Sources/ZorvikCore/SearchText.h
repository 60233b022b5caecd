#pragma once

#include <QString>

namespace zorvik {

struct ActivityEvent;

/// The two folded texts of an event that keyword search looks at.
class SearchText {
public:
    SearchText() = default;
    /// metadata: application name, window title, note and source location
    /// (those present, in that order) joined with "\n", folded; captured: the
    /// folded captured window text, empty without content.
    explicit SearchText(const ActivityEvent& event);
    SearchText(QString metadata, QString captured) : m_metadata(std::move(metadata)), m_captured(std::move(captured)) {}

    const QString& metadata() const { return m_metadata; }
    const QString& captured() const { return m_captured; }

    friend bool operator==(const SearchText&, const SearchText&) = default;

private:
    QString m_metadata;
    QString m_captured;
};

} // namespace zorvik
