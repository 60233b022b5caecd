#pragma once

#include "Platform/AccessibilityWorker.h"
#include "Platform/SecureFocus.h"
#include "Platform/SecureInput.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

typedef struct _AtspiEvent AtspiEvent;
typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;

namespace zorvik {

class AtspiDesktop;

/// The process's one AT-SPI thread. libatspi is not thread-safe, so every
/// libatspi call of the app happens here, on a GLib main context of its own
/// (the main thread's event loop is never involved). The global listeners
/// (focus, window activation and deactivation, name changes) are registered
/// once when the thread starts; they keep the focus and active window of each
/// process and report changes of the observed process to the main thread.
/// The thread lives until the process ends.
class AtspiThread final : public AccessibilityWorker, public SecureInput {
    Q_OBJECT
public:
    /// The thread, started on first use (call from the main thread first).
    static AtspiThread& shared();

    void setObservedProcess(qint64 pid) override;
    /// A password field has the keyboard focus in the window in front: from
    /// the focus events, until the window system puts another process's
    /// window in front (SecureFocus orders the two).
    bool isActive() const override { return m_secureFocus.isActive(); }
    void frontChanged(qint64 pid, std::chrono::steady_clock::time_point readAt) override
    {
        m_secureFocus.frontChanged(pid, readAt);
    }

    /// True on the AT-SPI thread.
    static bool isCurrentThread();
    /// The thread's GLib main context.
    static GMainContext* context();
    /// Drops one reference to a libatspi object on the AT-SPI thread.
    static void release(void* object);
    /// Hands a listener's copy of an event to `handler` from an idle callback
    /// on the AT-SPI thread, then frees it: reads made while libatspi
    /// dispatches would re-enter the bus connection's dispatch, which libdbus
    /// does not allow. Call from a listener (on the AT-SPI thread).
    static void handleLater(AtspiEvent* event, std::function<void(AtspiEvent*)> handler);
    /// Runs `body` on the AT-SPI thread (at once when called there), outside
    /// any job and without a deadline: for parts that keep listeners of their own.
    void invoke(std::function<void()> body);

    // Called on the AT-SPI thread by the desktop's listeners.
    void reportChange(qint64 pid);
    /// A password field of process `pid` took the keyboard focus at `at` (0:
    /// the focus went elsewhere).
    void reportSecureFocus(qint64 pid, SecureFocus::Moment at) { m_secureFocus.focused(pid, at); }

protected:
    void submit(AccessibilityJob::Deadline deadline, std::function<void(AccessibilityJob*)> body) override;

private:
    AtspiThread();
    ~AtspiThread() override;
    void loop();

    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::unique_ptr<AtspiDesktop> m_desktop;
    std::atomic<qint64> m_observed { 0 };
    SecureFocus m_secureFocus;
    std::atomic<bool> m_changePending { false };
    std::thread m_thread;
};

} // namespace zorvik
