#pragma once

#include <QString>

#include <stdexcept>

namespace zorvik {

/// A model task this build cannot do yet: a clear failure in place of a
/// pretended answer.
class AIFeatureUnavailableError : public std::runtime_error {
public:
    AIFeatureUnavailableError() : std::runtime_error("AI feature unavailable") {}
    /// The localized message.
    static QString message();
};

} // namespace zorvik
