#pragma once

#include "JobContext.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace zorvik {

/// The operation identifier bound to the running job: records made inside the
/// binding (and in work queued from inside it) default to it.
class DiagnosticContext {
public:
    DiagnosticContext() = delete;

    /// The job-context key under which the identifier is kept.
    static const QString& contextKey();

    /// The identifier bound to the current job; absent outside any binding.
    static std::optional<QUuid> operationID();

    /// Binds `id` for the lifetime of the object on this thread; work queued
    /// meanwhile through the serial queues and Dispatch inherits it.
    class Binding {
    public:
        explicit Binding(std::optional<QUuid> id);
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        JobContext::Scope m_scope;
    };

    /// Runs `body` with `id` bound.
    template <typename F>
    static auto withOperationID(std::optional<QUuid> id, F&& body)
    {
        Binding binding(id);
        return body();
    }
};

} // namespace zorvik
