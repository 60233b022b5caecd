#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zorvik {

/// The document or web page a window showed: an absolute file path, or an
/// http(s) address without user, password, query or fragment. Made only
/// through the two sanitising constructors (or read back from a payload).
class ActivitySource {
public:
    enum class Kind { file, web };

    /// The largest accepted location, in characters (grapheme clusters).
    static constexpr qsizetype maximumLength = 2048;

    /// A cleaned source from a URL, or nothing when it is not a local file
    /// or http(s) page, or too long once cleaned. The URL comes as the text
    /// the platform handed over: a QUrl has already lower-cased scheme and
    /// host and decoded some escapes, which the location keeps as written.
    /// The text must be a whole URL as it stands (it is not trimmed).
    static std::optional<ActivitySource> fromURL(const QString& url);
    /// A cleaned source from a location a window reported: an absolute path
    /// or a URL text. Surrounding white space is ignored.
    static std::optional<ActivitySource> fromReported(const QString& reported);

    Kind kind() const { return m_kind; }
    QString location() const { return m_location; }

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& raw);

    /// {"kind", "location"}.
    QJsonObject toJson() const;
    /// Both keys required, the kind one of the two; nothing else is checked.
    /// Throws JsonDecodeError.
    static ActivitySource fromJson(const QJsonObject& object);

    friend bool operator==(const ActivitySource&, const ActivitySource&) = default;

private:
    ActivitySource(Kind kind, QString location) : m_kind(kind), m_location(std::move(location)) {}

    static std::optional<ActivitySource> fromURLText(const QString& text);
    static std::optional<ActivitySource> filePath(const QString& path);

    Kind m_kind;
    QString m_location;
};

} // namespace zorvik
