#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A history tool call the model should correct and repeat: its arguments were
/// out of bounds or refused by the history service. Its description is the
/// text written for the model, telling it how to fix the arguments; a call that
/// ends with it counts among the answer's calls but does not stop the answer.
class QueryInputError : public std::runtime_error {
public:
    QueryInputError() : std::runtime_error("invalid activity query") {}

    /// The invalid-query instructions for the model.
    QString errorDescription() const;
};

} // namespace zorvik
