#include "TodoManualMarks.h"

#include <algorithm>

namespace zorvik {

TodoSnapshot TodoManualMarks::carriedOver(TodoSnapshot result, const TodoSnapshot& latest)
{
    for (const TodoItem& marked : latest.items) {
        if (!marked.manualStatus)
            continue;
        const auto item = std::find_if(result.items.begin(), result.items.end(),
                                       [&marked](const TodoItem& candidate) { return candidate.id == marked.id; });
        if (item == result.items.end())
            continue;
        item->status = marked.status;
        item->manualStatus = marked.manualStatus;
        item->updatedAt = std::max(item->updatedAt, marked.updatedAt);
    }
    return result;
}

} // namespace zorvik
