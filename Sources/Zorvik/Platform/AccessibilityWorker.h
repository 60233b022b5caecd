#pragma once

#include "Dispatch.h"
#include "Platform/AccessibilityJob.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

/// The one thread that talks to the accessibility tree. Any thread may queue
/// a job; jobs run in order on the accessibility thread, and each result comes
/// back on the receiver's thread, never blocking the caller. A job that has
/// not finished by its deadline is answered with nothing at the deadline (its
/// late result is dropped); a job whose deadline passes before it starts is
/// not run. The worker also watches focus, window activation and name changes
/// of one observed process and says so on the main thread.
class AccessibilityWorker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~AccessibilityWorker() override = default;

    /// Runs `job` on the accessibility thread within `timeout` seconds and
    /// calls `done` on the main thread, where `receiver` lives and which is
    /// the calling thread, with its result, or nothing when the deadline
    /// passed, the job threw or the worker is gone. `done` is never called
    /// after `receiver` is destroyed, and always exactly once otherwise.
    template <typename T>
    void run(double timeout, QObject* receiver, std::function<T(AccessibilityJob&)> job,
             std::function<void(std::optional<T>)> done)
    {
        struct Shared {
            std::atomic<bool> answered { false };
        };
        auto shared = std::make_shared<Shared>();
        QPointer<QObject> guard(receiver);
        auto answer = [shared, guard, done](std::optional<T> value) {
            if (shared->answered.exchange(true))
                return;
            // The answer may come on the accessibility thread while the receiver
            // is being destroyed on its own: only that thread may look at the
            // guard, so the answer goes through the application object (which
            // outlives every receiver) and the guard is read there.
            Dispatch::toMain([guard, done, value = std::move(value)] {
                if (guard)
                    done(value);
            });
        };
        const auto deadline = std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(timeout));
        if (receiver)
            QTimer::singleShot(std::chrono::milliseconds(qMax<qint64>(0, qint64(timeout * 1000))), receiver,
                               [answer] { answer(std::nullopt); });
        submit(deadline, [job, answer](AccessibilityJob* context) {
            if (!context) {
                answer(std::nullopt);
                return;
            }
            try {
                answer(std::optional<T>(job(*context)));
            } catch (...) {
                answer(std::nullopt);
            }
        });
    }

    /// The process whose accessibility changes are reported (0: none).
    virtual void setObservedProcess(qint64 pid) = 0;

Q_SIGNALS:
    /// Focus, the focused window or a window's name changed in the observed process.
    void accessibilityChanged();

protected:
    /// Runs `body` on the accessibility thread with the job's context, or with
    /// nothing when it cannot run (deadline passed, worker stopping).
    virtual void submit(AccessibilityJob::Deadline deadline, std::function<void(AccessibilityJob*)> body) = 0;
};

} // namespace zorvik
