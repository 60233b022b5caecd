#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

namespace zorvik {

/// Job-local values (for example the diagnostic context): captured when work
/// is queued, set on the worker thread while the work runs, and inherited by
/// work queued from inside it.
class JobContext {
public:
    using Values = std::shared_ptr<const QVariantMap>;

    /// The values of the job running on this thread (empty map when none).
    static Values current();
    static QVariant value(const QString& key);

    /// Sets the values for this thread for the lifetime of the scope.
    class Scope {
    public:
        explicit Scope(Values values);
        /// Adds or replaces one value on top of the current ones.
        Scope(const QString& key, const QVariant& value);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Values m_previous;
    };
};

} // namespace zorvik
