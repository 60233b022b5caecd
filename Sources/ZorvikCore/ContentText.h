#pragma once

#include <QString>
#include <QStringView>

#include <limits>
#include <optional>

namespace zorvik {

/// Pure text functions over captured window text and titles. Counts,
/// limits and positions are in characters (extended grapheme clusters)
/// unless a range is said to be in UTF-16 code units.
class ContentText {
public:
    ContentText() = delete;

    /// A range in UTF-16 code units, as accessibility elements report a visible range.
    struct FocusRange {
        qsizetype location = 0;
        qsizetype length = 0;
    };
    /// The location of a range that marks "no range".
    static constexpr qsizetype notFound = std::numeric_limits<qsizetype>::max();

    /// The kept part of a text: a view into the given text, not a copy.
    struct Retained {
        QStringView text;
        bool truncated = false;
    };

    /// The comparison key of a window title: without a leading unread counter
    /// ("(3) "), short status-symbol words ("●") and browser media markers
    /// (" - Audio playing"), white space collapsed.
    static QString titleKey(const QString& title);
    /// The change key of a captured text: every line without its status-symbol prefix.
    static QString changeKey(const QString& text);
    /// One line without a leading prefix of one to three status symbols and white space.
    static QStringView withoutStatusPrefix(QStringView line);
    /// The alphabetic scalars of a text, in order.
    static QString words(QStringView text);

    /// At most `limit` characters of `text` around the focus (one third of
    /// the spare budget before it), or its end when there is no usable focus.
    static Retained retained(QStringView text, qint64 limit, std::optional<FocusRange> around = std::nullopt);
    /// At most `limit` characters from the end of `text` (trailing white space
    /// dropped), starting at a line boundary when one lies early in the kept part.
    static Retained retainedEnd(QStringView text, qint64 limit);

    // The results view the given text: a temporary would leave them dangling.
    static Retained retained(QString&&, qint64, std::optional<FocusRange> = std::nullopt) = delete;
    static Retained retainedEnd(QString&&, qint64) = delete;
    static QStringView withoutStatusPrefix(QString&&) = delete;
};

} // namespace zorvik
