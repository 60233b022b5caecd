#pragma once

#include <stdexcept>

namespace zorvik {

/// Thrown when work stops because its token was cancelled. Callers treat it as silent.
class CancellationError : public std::runtime_error {
public:
    CancellationError() : std::runtime_error("cancelled") {}
};

} // namespace zorvik
