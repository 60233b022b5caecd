#pragma once

#include "TodoSnapshot.h"

#include <QString>

namespace zorvik {

/// The persistent to-do list, `todos.json` in the folder it is given. No
/// cache: every load reads the file, every save replaces it atomically.
class TodoStore final {
public:
    /// Creates `directory` (and its parents) with mode 0700 when missing and
    /// binds the store to `todos.json` inside it. Throws FileError.
    explicit TodoStore(const QString& directory);

    QString path() const { return m_path; }

    /// The stored list when it belongs to `revision`, else an empty list for
    /// `revision` (also when there is no file). The file is never touched.
    /// Throws FileError or JsonDecodeError; a damaged file is not replaced.
    TodoSnapshot load(qint64 revision) const;
    /// Replaces the file with `snapshot` (mode 0600 from its creation). Throws FileError.
    void save(const TodoSnapshot& snapshot) const;
    /// Removes the file; a missing file is success. Throws FileError.
    void clear() const;

private:
    QString m_path;
};

} // namespace zorvik
