#include "SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace zorvik {

SqliteStatement::~SqliteStatement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_statement(std::exchange(other.m_statement, nullptr))
{
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    if (this != &other) {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_statement = std::exchange(other.m_statement, nullptr);
    }
    return *this;
}

int SqliteStatement::step() { return sqlite3_step(m_statement); }
int SqliteStatement::reset() { return sqlite3_reset(m_statement); }

int SqliteStatement::columnType(int column) const { return sqlite3_column_type(m_statement, column); }
double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(m_statement, column); }
qint64 SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(m_statement, column); }

QString SqliteStatement::columnText(int column) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return text ? QString::fromUtf8(text, bytes) : QString();
}

QByteArray SqliteStatement::columnBytes(int column) const
{
    const void* blob = sqlite3_column_blob(m_statement, column);
    const int bytes = sqlite3_column_bytes(m_statement, column);
    return blob && bytes > 0 ? QByteArray(static_cast<const char*>(blob), bytes) : QByteArray();
}

} // namespace zorvik
