#pragma once

#include "DiagnosticFailure.h"

#include <stdexcept>
#include <string>

namespace zorvik {

/// The base of every failure the model client throws. Its text is a fixed
/// description of the failure's class and number only: it never holds a
/// request or response body, a URL, a header or the key.
class ModelClientError : public std::runtime_error, public DiagnosticClassifiable {
public:
    explicit ModelClientError(const std::string& description) : std::runtime_error(description) {}
};

} // namespace zorvik
