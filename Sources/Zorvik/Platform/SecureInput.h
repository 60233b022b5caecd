#pragma once

namespace zorvik {

/// Whether secure text entry is in progress anywhere: on Linux, a focused
/// password field. Thread-safe.
class SecureInput {
public:
    virtual ~SecureInput() = default;
    virtual bool isActive() const = 0;
};

} // namespace zorvik
