#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace zorvik {

/// Owns one prepared SQLite statement and finalises it when it goes out of
/// scope, so no statement outlives the locked section that prepared it.
class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }
    explicit operator bool() const { return m_statement != nullptr; }

    /// sqlite3_step's result code.
    int step();
    /// sqlite3_reset's result code.
    int reset();

    int columnType(int column) const;
    double columnDouble(int column) const;
    qint64 columnInt64(int column) const;
    /// The column as UTF-8 text, invalid bytes repaired; empty for NULL.
    QString columnText(int column) const;
    /// The column's bytes (a copy); empty for NULL.
    QByteArray columnBytes(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace zorvik
