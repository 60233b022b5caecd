#pragma once

#include <QList>
#include <QString>

namespace zorvik {

/// The inline subset of Markdown a reply may use: **bold**, *italic* (or
/// _italic_), ~~strikethrough~~, `code` and [links](https://…). Everything
/// else stays literal text.
namespace ReplyMarkdown {

struct Run {
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    /// The target of a link; only http and https links are kept.
    QString link;
    bool strikethrough = false;
    friend bool operator==(const Run&, const Run&) = default;
};

QList<Run> parse(const QString& markdown);
/// The visible text of the runs, markup removed.
QString plainText(const QList<Run>& runs);
/// The first `characters` user-perceived characters of the runs, styles kept.
QList<Run> prefix(const QList<Run>& runs, qsizetype characters);
/// Rich text for a label. The last `tailLength` characters are drawn with
/// strengths rising from the oldest; `tailStrength` 1 draws them normally.
QString html(const QList<Run>& runs, const QString& textColor, const QString& linkColor, int tailLength = 0,
             double tailStrength = 1);

} // namespace ReplyMarkdown

} // namespace zorvik
