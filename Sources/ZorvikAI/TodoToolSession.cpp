#include "TodoToolSession.h"

#include "Graphemes.h"

#include <algorithm>

namespace zorvik {

namespace {

/// The duplicate key of a to-do text: trimmed, lower-cased without regard to locale.
QString duplicateKey(const QString& text) { return Graphemes::trimmed(text).toLower(); }

} // namespace

TodoToolSession::TodoToolSession(const TodoSnapshot& snapshot, const QSet<QString>& permittedIDs,
                                 std::shared_ptr<Clock> clock)
    : m_snapshot(snapshot)
    , m_permitted(permittedIDs)
    , m_clock(std::move(clock))
{
}

void TodoToolSession::fail(AIError::Case errorCase)
{
    m_failed = true;
    throw AIError(errorCase);
}

void TodoToolSession::validate(const QString& text, const QStringList& ids, const QString& reason)
{
    // The length limits apply to the text as given, before trimming.
    const bool valid = m_listed && !Graphemes::isBlank(text) && !Graphemes::exceeds(text, maximumTextLength)
        && !Graphemes::isBlank(reason) && !Graphemes::exceeds(reason, maximumReasonLength) && !ids.isEmpty()
        && ids.size() <= maximumSourceCount && QSet<QString>(ids.cbegin(), ids.cend()).size() == ids.size()
        && std::all_of(ids.cbegin(), ids.cend(), [&](const QString& id) { return m_permitted.contains(id); });
    if (!valid)
        fail(AIError::Case::invalidResponse);
}

QList<TodoItem> TodoToolSession::list()
{
    const std::lock_guard guard(m_mutex);
    m_listed = true;
    return m_snapshot.items;
}

TodoItem TodoToolSession::create(const QString& text, const QStringList& sourceEventIDs, const QString& reason)
{
    const std::lock_guard guard(m_mutex);
    validate(text, sourceEventIDs, reason);
    const QString key = duplicateKey(text);
    for (const TodoItem& item : std::as_const(m_snapshot.items))
        if (duplicateKey(item.text) == key)
            return item;
    if (m_snapshot.items.size() >= maximumItems)
        fail(AIError::Case::contextLimit);
    TodoItem item;
    item.id = QUuid::createUuid();
    item.text = Graphemes::trimmed(text);
    item.status = TodoStatus::pending;
    item.sourceEventIDs = sourceEventIDs;
    item.reason = reason;
    item.updatedAt = m_clock->now();
    m_snapshot.items.append(item);
    return item;
}

TodoItem TodoToolSession::update(const QUuid& id, const QString& text, TodoStatus status,
                                 const QStringList& sourceEventIDs, const QString& reason)
{
    const std::lock_guard guard(m_mutex);
    validate(text, sourceEventIDs, reason);
    const auto found = std::find_if(m_snapshot.items.begin(), m_snapshot.items.end(),
                                    [&](const TodoItem& item) { return item.id == id; });
    if (found == m_snapshot.items.end())
        fail(AIError::Case::invalidResponse);
    TodoItem& item = *found;
    item.text = Graphemes::trimmed(text);
    item.status = item.manualStatus.value_or(status);
    item.sourceEventIDs = sourceEventIDs;
    item.reason = reason;
    item.updatedAt = m_clock->now();
    return item;
}

TodoSnapshot TodoToolSession::result() const
{
    const std::lock_guard guard(m_mutex);
    if (!m_listed || m_failed)
        throw AIError(AIError::Case::invalidResponse);
    return m_snapshot;
}

} // namespace zorvik
