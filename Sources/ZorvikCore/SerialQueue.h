#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <type_traits>

namespace zorvik {

/// A named serial queue: one worker thread that runs submitted work in order.
/// The job context of the submitter is carried to the worker.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    /// Runs what is queued, then stops the worker.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const { return m_label; }

    /// Queues `work`; returns at once.
    void async(std::function<void()> work);

    /// Runs `work` on the queue and waits for its result (exceptions are
    /// rethrown here). Called from the queue's own thread it runs inline.
    template <typename F>
    auto sync(F&& work) -> std::invoke_result_t<F>
    {
        using R = std::invoke_result_t<F>;
        if (isCurrent())
            return work();
        std::packaged_task<R()> task(std::forward<F>(work));
        std::future<R> future = task.get_future();
        auto shared = std::make_shared<std::packaged_task<R()>>(std::move(task));
        async([shared] { (*shared)(); });
        return future.get();
    }

    /// Waits until everything queued so far has run.
    void drain();

    /// True on the queue's worker thread.
    bool isCurrent() const;

private:
    void run();

    QString m_label;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_work;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace zorvik
