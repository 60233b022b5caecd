#pragma once

#include "AIError.h"
#include "Clock.h"
#include "TodoSnapshot.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <mutex>

namespace zorvik {

/// The guarded editing session through which one model request reads and
/// changes the to-do list. Calls are serialised on the session's own mutex,
/// so tool handlers may call it from any thread; each edit is applied whole.
///
/// Expected order: list() first, then creates and updates, then result()
/// once. Any refused edit (or an edit before list()) marks the session
/// failed for good: later edits still apply, but result() refuses.
class TodoToolSession final {
public:
    static constexpr qsizetype maximumItems = 200;
    static constexpr qsizetype maximumTextLength = 300;
    static constexpr qsizetype maximumReasonLength = 1000;
    static constexpr qsizetype maximumSourceCount = 20;

    /// Edits a copy of `snapshot`; the model may cite only `permittedIDs`.
    /// `clock` stamps `updatedAt` of every edited item.
    TodoToolSession(const TodoSnapshot& snapshot, const QSet<QString>& permittedIDs,
                    std::shared_ptr<Clock> clock = Clock::system());

    TodoToolSession(const TodoToolSession&) = delete;
    TodoToolSession& operator=(const TodoToolSession&) = delete;

    /// The working copy's items, in list order; marks the session as listed.
    QList<TodoItem> list();
    /// The item that now stands for `text`: an existing one whose trimmed,
    /// lower-cased text is the same (returned untouched), else a new pending
    /// item appended at the end. Throws AIError: invalidResponse when the
    /// input fails validation, contextLimit when a new item would exceed 200.
    TodoItem create(const QString& text, const QStringList& sourceEventIDs, const QString& reason);
    /// Changes the item with `id` in place: trimmed text, sources, reason, now
    /// as `updatedAt`, and `status` unless the user set one by hand (which
    /// wins). Throws AIError::invalidResponse on invalid input or an unknown id.
    TodoItem update(const QUuid& id, const QString& text, TodoStatus status, const QStringList& sourceEventIDs,
                    const QString& reason);
    /// The edited snapshot. Throws AIError::invalidResponse before any list()
    /// or after any refused edit.
    TodoSnapshot result() const;

private:
    /// The common check of create and update; sets `m_failed` and throws on failure.
    void validate(const QString& text, const QStringList& ids, const QString& reason);
    /// Marks the session failed and throws `errorCase`.
    [[noreturn]] void fail(AIError::Case errorCase);

    mutable std::mutex m_mutex;
    TodoSnapshot m_snapshot;
    QSet<QString> m_permitted;
    std::shared_ptr<Clock> m_clock;
    bool m_listed = false;
    bool m_failed = false;
};

} // namespace zorvik
