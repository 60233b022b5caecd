#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace zorvik {

/// The outcome of an asynchronous operation: a value or the error it failed
/// with (CancellationError when it was cancelled).
template <typename T>
class AsyncResult {
public:
    static AsyncResult success(T value)
    {
        AsyncResult result;
        result.m_value = std::move(value);
        return result;
    }
    static AsyncResult failure(std::exception_ptr error)
    {
        AsyncResult result;
        result.m_error = std::move(error);
        return result;
    }
    /// Runs `body` and keeps what it returns or throws.
    template <typename Body>
    static AsyncResult capture(Body&& body)
    {
        try {
            return success(body());
        } catch (...) {
            return failure(std::current_exception());
        }
    }

    bool succeeded() const { return m_value.has_value(); }
    /// The value; only valid when succeeded() is true.
    const T& value() const { return *m_value; }
    /// The error; null when succeeded() is true.
    std::exception_ptr error() const { return m_error; }
    /// The value, or the error rethrown.
    T get() const
    {
        if (m_error)
            std::rethrow_exception(m_error);
        return *m_value;
    }

private:
    AsyncResult() = default;

    std::optional<T> m_value;
    std::exception_ptr m_error;
};

template <typename T>
using AsyncCompletion = std::function<void(AsyncResult<T>)>;

} // namespace zorvik
