#pragma once

#include "ActivityEvent.h"
#include "Redaction/RedactionOptions.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// One recorded event in the shape language models and MCP clients read.
/// The key names, the optional keys and the caps are a format those readers
/// rely on: keys equal the field names, absent fields are left out.
struct AIHistoryRecord {
    QString id;
    /// ISO 8601 in UTC with whole seconds and "Z", e.g. "2026-03-01T08:05:09Z".
    QString timestamp;
    /// The application's display name, at most `appLimit` characters, never masked.
    QString app;
    QString applicationID;
    /// The raw value of the event's kind.
    QString kind;
    std::optional<QString> title;
    std::optional<QString> url;
    std::optional<QString> file;
    std::optional<QString> note;
    std::optional<QString> content;
    bool contentTruncated = false;
    /// Only on appshot records: whether the appshot has an image of positive size.
    std::optional<bool> hasImage;

    /// Caps, in characters (grapheme clusters).
    static constexpr qsizetype appLimit = 200;
    static constexpr qsizetype titleLimit = 300;
    static constexpr qsizetype locationLimit = 2048;
    static constexpr qsizetype noteLimit = 1000;

    AIHistoryRecord() = default;

    /// The record of `event`. Window text of ordinary events is included when
    /// `includeContent` is set; appshot text when `includeAppshots` is set
    /// (absent: as `includeContent`). Included text is cut to `contentLimit`
    /// characters (a negative limit counts as 0). With `masking`, titles,
    /// locations, notes and text are masked before they are cut (locations
    /// are cut to 2,048 characters first); a cut never splits a placeholder.
    AIHistoryRecord(const ActivityEvent& event, bool includeContent, std::optional<bool> includeAppshots,
                    qint64 contentLimit, const std::optional<RedactionOptions>& masking);

    QJsonObject toJson() const;
    /// `id`, `timestamp`, `app`, `applicationID`, `kind` and `contentTruncated`
    /// required; the others may be missing or null. Throws JsonDecodeError.
    static AIHistoryRecord fromJson(const QJsonObject& object);

    friend bool operator==(const AIHistoryRecord&, const AIHistoryRecord&) = default;
};

} // namespace zorvik
