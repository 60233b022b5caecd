#pragma once

#include "TodoSnapshot.h"

namespace zorvik {

/// Keeps the marks the user set by hand while a to-do refresh ran: the
/// refresh edits the list as it was when it started, so a mark made in the
/// meantime would otherwise be lost when its result is saved.
class TodoManualMarks {
public:
    TodoManualMarks() = delete;

    /// `result` with, for every item of `latest` (the list as stored now)
    /// that carries a hand-made mark and is still in `result` (same ID), that
    /// item's status and mark, and the later of the two `updatedAt` values.
    /// Items that the result no longer has are not brought back.
    static TodoSnapshot carriedOver(TodoSnapshot result, const TodoSnapshot& latest);
};

} // namespace zorvik
