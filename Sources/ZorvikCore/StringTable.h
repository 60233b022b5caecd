#pragma once

#include <QHash>
#include <QString>

#include <optional>

namespace zorvik {

/// One translation table: lines of `"English key" = "translation";` with the
/// escapes \" \\ \n \t and \uXXXX, and // or /* */ comments. One entry per
/// line keeps the tables easy to merge.
class StringTable {
public:
    StringTable() = default;
    static StringTable parse(const QString& text);
    /// Reads a table file; an unreadable file gives an empty table.
    static StringTable load(const QString& path);

    std::optional<QString> lookup(const QString& key) const;
    qsizetype size() const { return m_entries.size(); }
    const QHash<QString, QString>& entries() const { return m_entries; }

private:
    QHash<QString, QString> m_entries;
};

} // namespace zorvik
