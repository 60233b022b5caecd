#include "Platform/Linux/AtspiThread.h"

#include "Platform/Linux/AtspiDesktop.h"

#include <QCoreApplication>
#include <QThread>

#include <atspi/atspi.h>
// Not part of atspi.h; needs GLib's declarations first.
#include <atspi/atspi-gmain.h>

#include <glib.h>

#include <future>

#include <dlfcn.h>
#include <pthread.h>

namespace zorvik {

namespace {

thread_local bool onAtspiThread = false;
GMainContext* atspiContext = nullptr;

struct Task {
    AtspiThread* thread;
    AtspiDesktop* desktop;
    AccessibilityJob::Deadline deadline;
    std::function<void(AccessibilityJob*)> body;
    bool ran = false;

    ~Task()
    {
        // A job that never ran (the thread stopped) still gets its answer.
        if (!ran && body)
            body(nullptr);
    }
};

gboolean runTask(gpointer data)
{
    auto* task = static_cast<Task*>(data);
    task->ran = true;
    if (!task->desktop || !task->desktop->isConnected() || std::chrono::steady_clock::now() >= task->deadline) {
        task->body(nullptr);
        return G_SOURCE_REMOVE;
    }
    // Every job starts with the short default; readers set their own phase's timeout.
    task->desktop->setMessagingTimeout(0.1);
    AccessibilityJob job(*task->desktop, task->deadline);
    task->body(&job);
    return G_SOURCE_REMOVE;
}

gboolean unrefObject(gpointer object)
{
    g_object_unref(object);
    return G_SOURCE_REMOVE;
}

/// libatspi's bus layer warns on standard error when another program's
/// signal names an object it cannot resolve (a window that has just closed):
/// the other program's doing, nothing for this one to mend or to tell the
/// user. Its criticals and errors still go out.
void dropBusWarning(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

} // namespace

// libatspi (2.46, Debian 12) serves every bus connection through this function: the
// accessibility bus at start-up, and the private connection of each
// application it meets later (GTK's bridge offers one), which it hands to
// GLib's global default context whatever context it was told to use. That
// context is the one the main thread's Qt event loop iterates, so replies and
// signals of those programs were dispatched on the main thread while the
// AT-SPI thread used the same connection, and libdbus crashed when one of them
// quit. The library calls the function through the dynamic linker, so this
// definition in the program stands in for it and hands every connection to
// the AT-SPI thread's context instead.
extern "C" void atspi_dbus_connection_setup_with_g_main(DBusConnection* connection, GMainContext* context)
{
    using Setup = void (*)(DBusConnection*, GMainContext*);
    static const auto library
        = reinterpret_cast<Setup>(dlsym(RTLD_NEXT, "atspi_dbus_connection_setup_with_g_main"));
    if (atspiContext)
        context = atspiContext;
    if (library)
        library(connection, context);
}

AtspiThread& AtspiThread::shared()
{
    // Never destroyed: libatspi cannot be shut down and started again.
    static AtspiThread* thread = new AtspiThread();
    return *thread;
}

AtspiThread::AtspiThread()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        moveToThread(app->thread());
    g_log_set_handler("dbind",
                      GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE | G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                      dropBusWarning, nullptr);
    m_context = g_main_context_new();
    m_loop = g_main_loop_new(m_context, FALSE);
    atspiContext = m_context;
    std::promise<void> started;
    std::future<void> ready = started.get_future();
    m_thread = std::thread([this, &started] {
        onAtspiThread = true;
        g_main_context_push_thread_default(m_context);
        m_desktop = std::make_unique<AtspiDesktop>(*this);
        started.set_value();
        loop();
    });
    ready.wait();
}

AtspiThread::~AtspiThread()
{
    g_main_loop_quit(m_loop);
    if (m_thread.joinable())
        m_thread.join();
}

void AtspiThread::loop()
{
    pthread_setname_np(pthread_self(), "app.zorvik.atspi");
    g_main_loop_run(m_loop);
    m_desktop.reset();
    g_main_context_pop_thread_default(m_context);
}

GMainContext* AtspiThread::context()
{
    return atspiContext;
}

bool AtspiThread::isCurrentThread()
{
    return onAtspiThread;
}

void AtspiThread::release(void* object)
{
    if (!object)
        return;
    if (onAtspiThread || !atspiContext) {
        g_object_unref(object);
        return;
    }
    g_main_context_invoke(atspiContext, &unrefObject, object);
}

void AtspiThread::handleLater(AtspiEvent* event, std::function<void(AtspiEvent*)> handler)
{
    struct Pending {
        AtspiEvent* event;
        std::function<void(AtspiEvent*)> handler;
    };
    auto* pending = new Pending { event, std::move(handler) };
    GSource* idle = g_idle_source_new();
    g_source_set_callback(
        idle,
        [](gpointer data) -> gboolean {
            auto* item = static_cast<Pending*>(data);
            item->handler(item->event);
            return G_SOURCE_REMOVE;
        },
        pending,
        [](gpointer data) {
            auto* item = static_cast<Pending*>(data);
            g_boxed_free(ATSPI_TYPE_EVENT, item->event);
            delete item;
        });
    g_source_attach(idle, atspiContext);
    g_source_unref(idle);
}

void AtspiThread::invoke(std::function<void()> body)
{
    if (onAtspiThread) {
        body();
        return;
    }
    auto* pending = new std::function<void()>(std::move(body));
    g_main_context_invoke_full(
        m_context, G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        pending, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

void AtspiThread::setObservedProcess(qint64 pid)
{
    m_observed.store(pid);
}

void AtspiThread::reportChange(qint64 pid)
{
    if (pid <= 0 || pid != m_observed.load() || m_changePending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_changePending.store(false);
            Q_EMIT accessibilityChanged();
        },
        Qt::QueuedConnection);
}

void AtspiThread::submit(AccessibilityJob::Deadline deadline, std::function<void(AccessibilityJob*)> body)
{
    auto* task = new Task { this, m_desktop.get(), deadline, std::move(body) };
    g_main_context_invoke_full(m_context, G_PRIORITY_DEFAULT, &runTask, task,
                               [](gpointer data) { delete static_cast<Task*>(data); });
}

} // namespace zorvik
