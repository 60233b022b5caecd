#pragma once

#include "ActivityEvent.h"
#include "ActivityStore.h"
#include "ActivityStoreError.h"
#include "ContentSnapshot.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <sys/stat.h>

namespace zorvik {
inline void PrintTo(const ActivityStoreError& error, std::ostream* os)
{
    *os << "ActivityStoreError(" << int(error.errorCase()) << ", \"" << error.operation().toStdString() << "\", "
        << error.code() << ")";
}
} // namespace zorvik

namespace zorvik::test {

inline ActivityEvent storeEvent(const QString& id, Instant at, ActivityKind kind = ActivityKind::windowChanged,
                                const QString& app = "org.gnome.TextEditor")
{
    return ActivityEvent { .id = id,
                           .occurredAt = at,
                           .kind = kind,
                           .context = { .applicationID = app, .applicationName = "Text Editor",
                                        .windowTitle = QStringLiteral("notes.md") },
                           .count = 1 };
}

inline ActivityEvent contentEvent(const QString& id, Instant at, const QString& text,
                                  const QString& title = "notes.md", const QString& app = "org.gnome.TextEditor")
{
    ActivityEvent event = storeEvent(id, at, ActivityKind::contentChanged, app);
    event.context.windowTitle = title;
    event.content = ContentSnapshot(text, 1, false, ContentLimits::automatic);
    return event;
}

/// Runs `body` and returns the ActivityStoreError it throws (fails the test when none).
inline std::optional<ActivityStoreError> storeError(const std::function<void()>& body)
{
    try {
        body();
    } catch (const ActivityStoreError& error) {
        return error;
    }
    ADD_FAILURE() << "no ActivityStoreError thrown";
    return std::nullopt;
}

inline mode_t permissions(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

/// A plain SQLite connection beside the store, for checking and tampering.
class RawDatabase {
public:
    explicit RawDatabase(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr);
    }
    ~RawDatabase() { sqlite3_close_v2(m_db); }
    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    /// The first column of the first row as text ("" without a row).
    QString scalar(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        QString result;
        if (statement && sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0))
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace zorvik::test
