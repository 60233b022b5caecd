#pragma once

#include "ReviewInput.h"

#include <QStringList>

namespace zorvik {

/// One day's history ready for a day-level model request.
struct PreparedReview {
    ReviewInput input;
    /// The history revision read before the day was read; a result made from
    /// `input` is kept only while the store still has it.
    qint64 revision = 0;
    /// The IDs of `input.records`, in the same order: the only IDs the model may cite.
    QStringList sourceEventIDs;
};

} // namespace zorvik
