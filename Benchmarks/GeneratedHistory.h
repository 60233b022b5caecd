// A generated history of 1,000,000 events with captured text, written with
// raw SQLite inserts in one transaction into a store's schema, for the
// benchmarks that read history. Events start at `firstEvent`, several often
// share one second, and about one title in five holds `commonTerm`; no event
// holds `missingTerm`. Besides common words, texts hold made-up words of a
// larger vocabulary, and every title one word of its own, so that rare terms
// exist (`History::rareTerms`: two words that occur together in about 250
// events). The file is written without the trigram index, as an earlier
// version left it; the store's first read-write opening builds the index,
// and its time and size are reported.
#pragma once

#include "ActivityStore.h"
#include "SearchText.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace zorvik::bench {

using Stopwatch = std::chrono::steady_clock;
inline double seconds(Stopwatch::time_point start) { return std::chrono::duration<double>(Stopwatch::now() - start).count(); }

inline constexpr int eventCount = 1'000'000;
inline constexpr Instant firstEvent = 1'700'000'000.0;
inline const QString commonTerm = QStringLiteral("report");
inline const QString missingTerm = QStringLiteral("zqxjvw");

inline const char* const words[] = {
    "the", "meeting", "notes", "budget", "review", "draft", "customer", "invoice", "schedule", "deploy",
    "server", "release", "feature", "planning", "design", "team", "update", "question", "answer", "project",
    "deadline", "summary", "résumé", "café", "Straße", "numbers", "quarter", "travel", "kitchen", "garden",
    "weather", "forecast", "library", "function", "variable", "commit", "branch", "merge", "ticket", "sprint",
};

struct Template {
    ActivityKind kind = ActivityKind::windowChanged;
    QString application;
    QString name;
    QString title;
    std::optional<QString> captured;
    SearchText text;
};

/// A made-up lower-case word of five to nine letters.
inline QString madeUpWord(std::mt19937& random)
{
    QString word;
    const int length = 5 + int(random() % 5);
    for (int i = 0; i < length; ++i)
        word += QChar(u'a' + char16_t(random() % 26));
    return word;
}

/// A few thousand distinct event shapes; their folded texts are computed once.
inline std::vector<Template> makeTemplates()
{
    std::mt19937 random(7);
    QStringList vocabulary;
    for (int i = 0; i < 3000; ++i)
        vocabulary.append(madeUpWord(random));
    const auto sentence = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i) {
            if (i)
                text += i % 12 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
            text += random() % 4 == 0 ? vocabulary[int(random() % vocabulary.size())]
                                      : QString::fromUtf8(words[random() % std::size(words)]);
        }
        return text;
    };
    const QStringList apps { "org.gnome.TextEditor", "org.mozilla.firefox", "org.gnome.Terminal",
                             "org.libreoffice.LibreOffice", "com.slack.Slack" };
    std::vector<Template> templates;
    for (int i = 0; i < 4000; ++i) {
        Template t;
        const int roll = int(random() % 100);
        t.kind = roll < 55 ? ActivityKind::windowChanged : roll < 85 ? ActivityKind::contentChanged
            : roll < 90 ? ActivityKind::appshot : ActivityKind::click;
        t.application = apps[int(random() % apps.size())];
        t.name = t.application.section(u'.', -1);
        t.title = sentence(4) + (random() % 5 == 0 ? QStringLiteral(" ") + commonTerm : QString()) +
            QStringLiteral(" ") + madeUpWord(random) + QStringLiteral(" — ") + t.name;
        if (t.kind == ActivityKind::contentChanged || t.kind == ActivityKind::appshot)
            t.captured = sentence(30 + int(random() % 50)) + QStringLiteral(" ") + madeUpWord(random);
        ActivityEvent event { .id = "x", .occurredAt = 0, .kind = t.kind,
                              .context = { .applicationID = t.application, .applicationName = t.name,
                                           .windowTitle = t.title },
                              .count = 1 };
        if (t.captured)
            event.content = ContentSnapshot(*t.captured, 40, false, ContentLimits::automatic);
        t.text = SearchText(event);
        templates.push_back(std::move(t));
    }
    return templates;
}

struct History {
    /// The time of the newest event.
    double lastTime = 0;
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<ActivityStore> store;
    sqlite3* raw = nullptr;
    /// Time and id of the event halfway down the history.
    double middleTime = 0;
    QString middleID;
    double generationSeconds = 0;
    /// Two words of one title and its captured text, found together in a few hundred events.
    QString rareTerms;
    /// The trigram index: the time its build took at the first opening, the
    /// bytes it added to the file, and the bytes of the search table itself.
    double trigramBuildSeconds = 0;
    qint64 trigramIndexBytes = 0;
    qint64 searchTableBytes = 0;

    History()
    {
        path = dir.filePath("activity.sqlite");
        const auto started = Stopwatch::now();
        { ActivityStore schema(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite); }
        sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(raw, "PRAGMA synchronous = OFF; PRAGMA cache_size = -1000000", nullptr, nullptr, nullptr);
        // The file as a version without the trigram index left it.
        sqlite3_exec(raw, "DROP TRIGGER activity_search_trigrams_insert; DROP TRIGGER activity_search_trigrams_delete;"
                          "DROP TRIGGER activity_search_trigrams_update; DROP TABLE activity_search_trigrams;"
                          "DELETE FROM activity_metadata WHERE key IN ('search_trigrams', 'search_trigrams_through')",
                     nullptr, nullptr, nullptr);
        generate();
        generationSeconds = seconds(started);
        sqlite3_exec(raw, "PRAGMA cache_size = -2000", nullptr, nullptr, nullptr);
        const qint64 before = QFile(path).size();
        const auto building = Stopwatch::now();
        store = std::make_unique<ActivityStore>(QUrl::fromLocalFile(path), ActivityStore::AccessMode::readWrite);
        trigramBuildSeconds = seconds(building);
        sqlite3_exec(raw, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        const qint64 after = QFile(path).size();
        trigramIndexBytes = pageBytes("name LIKE 'activity_search_trigrams%'");
        searchTableBytes = pageBytes("name = 'activity_search'");
        std::fprintf(stderr,
                     "generated %d events in %.1f s (%.0f MB); trigram index built in %.1f s, file %.0f -> %.0f MB; "
                     "index %.0f MB = %.0f %% of the search table's %.0f MB\n",
                     eventCount, generationSeconds, double(before) / 1e6, trigramBuildSeconds, double(before) / 1e6,
                     double(after) / 1e6, double(trigramIndexBytes) / 1e6,
                     100.0 * double(trigramIndexBytes) / double(searchTableBytes), double(searchTableBytes) / 1e6);
    }

    /// The bytes of the pages of the tables and indexes a condition on dbstat's `name` selects.
    qint64 pageBytes(const char* condition) const
    {
        sqlite3_stmt* statement = nullptr;
        const QByteArray sql = QByteArray("SELECT sum(pgsize) FROM dbstat WHERE ") + condition;
        sqlite3_prepare_v2(raw, sql.constData(), -1, &statement, nullptr);
        qint64 bytes = 0;
        if (sqlite3_step(statement) == SQLITE_ROW)
            bytes = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return bytes;
    }
    ~History() { sqlite3_close_v2(raw); }

    void generate()
    {
        const std::vector<Template> templates = makeTemplates();
        for (const Template& t : templates) {
            if (t.captured) {
                rareTerms = t.title.section(u' ', -3, -3) + QStringLiteral(" ") + t.captured->section(u' ', -1);
                break;
            }
        }
        std::mt19937 random(11);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* event = nullptr;
        sqlite3_stmt* search = nullptr;
        sqlite3_prepare_v2(raw, "INSERT INTO activity_events (id, occurred_at, kind, app_id, payload) "
                                "VALUES (?, ?, ?, ?, ?)", -1, &event, nullptr);
        sqlite3_prepare_v2(raw, "INSERT INTO activity_search (event_id, occurred_at, kind, app_id, metadata, "
                                "captured) VALUES (?, ?, ?, ?, ?, ?)", -1, &search, nullptr);
        Instant at = firstEvent;
        for (int i = 0; i < eventCount; ++i) {
            const Template& t = templates[random() % templates.size()];
            // Several events often share one second.
            if (random() % 3 == 0)
                at += double(random() % 20000) / 1000.0;
            // UUID-shaped ids; the counter in front keeps the id indexes
            // appending, which makes generating the file much faster.
            const QByteArray id = QStringLiteral("%1-4A2B-8C3D-%2")
                                      .arg(i, 8, 10, QLatin1Char('0'))
                                      .arg(quint64(random()) << 16 | (random() & 0xFFFF), 12, 16, QLatin1Char('0'))
                                      .toUpper()
                                      .toUtf8();
            ActivityEvent e { .id = QString::fromUtf8(id), .occurredAt = at, .kind = t.kind,
                              .context = { .applicationID = t.application, .applicationName = t.name,
                                           .windowTitle = t.title },
                              .count = 1 };
            if (t.kind == ActivityKind::appshot)
                e.appshot = Appshot {};
            if (t.captured)
                e.content = ContentSnapshot(*t.captured, 40, false, ContentLimits::automatic);
            const QByteArray payload = e.encoded();
            const QByteArray kind = t.kind.rawValue().toUtf8();
            const QByteArray app = t.application.toUtf8();
            const QByteArray metadata = t.text.metadata().toUtf8();
            const QByteArray captured = t.text.captured().toUtf8();
            sqlite3_reset(event);
            sqlite3_bind_text(event, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(event, 2, at);
            sqlite3_bind_text(event, 3, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(event, 4, app.constData(), int(app.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(event, 5, payload.constData(), int(payload.size()), SQLITE_TRANSIENT);
            sqlite3_step(event);
            sqlite3_reset(search);
            sqlite3_bind_text(search, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(search, 2, at);
            sqlite3_bind_text(search, 3, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 4, app.constData(), int(app.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 5, metadata.constData(), int(metadata.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(search, 6, captured.constData(), int(captured.size()), SQLITE_TRANSIENT);
            sqlite3_step(search);
            if (i == eventCount / 2) {
                middleTime = at;
                middleID = e.id;
            }
        }
        lastTime = at;
        sqlite3_finalize(event);
        sqlite3_finalize(search);
        sqlite3_exec(raw, "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1)",
                     nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_exec(raw, "ANALYZE; PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    }

    void setIndexReady(bool ready)
    {
        sqlite3_exec(raw, ready ? "INSERT OR REPLACE INTO activity_metadata (key, value) VALUES ('search_index', 1)"
                                : "DELETE FROM activity_metadata WHERE key = 'search_index'",
                     nullptr, nullptr, nullptr);
    }

};


/// The one history of the program, generated on first use.
inline History& history()
{
    static History instance;
    return instance;
}

} // namespace zorvik::bench
