#include "SerialQueue.h"

#include "JobContext.h"

#include <pthread.h>

namespace zorvik {

SerialQueue::SerialQueue(const QString& label) : m_label(label)
{
    m_thread = std::thread([this] { run(); });
    // Thread names are limited to 15 bytes: keep the end of the label.
    const QByteArray name = label.toUtf8().right(15);
    pthread_setname_np(m_thread.native_handle(), name.constData());
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id())
            m_thread.detach();
        else
            m_thread.join();
    }
}

void SerialQueue::async(std::function<void()> work)
{
    JobContext::Values context = JobContext::current();
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back([context = std::move(context), work = std::move(work)] {
            JobContext::Scope scope(context);
            work();
        });
    }
    m_wake.notify_one();
}

void SerialQueue::drain()
{
    sync([] {});
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }

void SerialQueue::run()
{
    for (;;) {
        std::function<void()> next;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_work.empty(); });
            if (m_work.empty())
                return;
            next = std::move(m_work.front());
            m_work.pop_front();
        }
        try {
            next();
        } catch (...) {
            // Work owns its failures; a stray exception must not end the queue.
        }
    }
}

} // namespace zorvik
