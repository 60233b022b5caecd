#include "TodoStore.h"

#include "Files.h"
#include "Json.h"

namespace zorvik {

TodoStore::TodoStore(const QString& directory)
{
    Files::ensureDirectory(directory);
    m_path = Files::childPath(directory, QStringLiteral("todos.json"));
}

TodoSnapshot TodoStore::load(qint64 revision) const
{
    const std::optional<QByteArray> bytes = Files::readIfExists(m_path);
    if (!bytes)
        return TodoSnapshot(revision);
    TodoSnapshot stored = TodoSnapshot::fromJson(Json::parseObject(*bytes));
    if (stored.revision != revision)
        return TodoSnapshot(revision);
    return stored;
}

void TodoStore::save(const TodoSnapshot& snapshot) const
{
    Files::writeAtomically(m_path, Json::compact(snapshot.toJson()));
}

void TodoStore::clear() const { Files::removeIfExists(m_path); }

} // namespace zorvik
