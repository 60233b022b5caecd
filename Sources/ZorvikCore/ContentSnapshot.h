#pragma once

#include "ContentLimits.h"

#include <QJsonObject>
#include <QString>

namespace zorvik {

/// The text read from a window, how many elements were visited to read it,
/// and whether anything was left out.
class ContentSnapshot {
public:
    static constexpr qint64 maximumTextLength = 6000;
    static constexpr qint64 maximumVisitedNodes = 300;

    /// A bounded snapshot: keeps the first `limits.characters` characters of
    /// `text` (never splitting one), clamps `visitedNodes` to 0…`limits.nodes`,
    /// and is truncated when `truncated` is set or either limit was exceeded.
    ContentSnapshot(const QString& text, qint64 visitedNodes, bool truncated, const ContentLimits& limits);

    QString text;
    qint64 visitedNodes = 0;
    bool truncated = false;

    /// {"text", "visitedNodes", "truncated"}, values as they are.
    QJsonObject toJson() const;
    /// All three keys required; no limit is applied. Throws JsonDecodeError.
    static ContentSnapshot fromJson(const QJsonObject& object);

    friend bool operator==(const ContentSnapshot&, const ContentSnapshot&) = default;

private:
    ContentSnapshot() = default;
};

} // namespace zorvik
