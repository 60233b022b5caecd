#include "Platform/Linux/AtspiActiveWindowWatcher.h"

#include "Platform/Linux/ActiveFrameSearch.h"
#include "Platform/Linux/AtspiElement.h"
#include "Platform/Linux/AtspiThread.h"

#include <QDBusMessage>
#include <QHash>
#include <QUuid>

#include <atspi/atspi.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>

namespace zorvik {

namespace {

const char* const trackedEvents[] = {
    "window:activate",
    "window:deactivate",
    "object:state-changed:active",
    "object:property-change:accessible-name",
};

// Each read of the tracker waits this long for an application at most.
constexpr int readTimeoutMs = 100;
// The whole search for the active window, however many applications answer slowly.
constexpr auto searchBudget = std::chrono::milliseconds(1000);
// Window ids handed out are forgotten past this many windows (the active one is kept).
constexpr int maximumRememberedWindows = 256;

WindowInfo::Type typeOf(AccessibilityRole role)
{
    return role == AccessibilityRole::dialog ? WindowInfo::Type::dialog : WindowInfo::Type::normal;
}

} // namespace

/// The AT-SPI side of the watcher: its own listener on the AT-SPI thread,
/// the active window element, and the ids handed out for window elements.
/// Everything but detach() runs on the AT-SPI thread.
class AtspiActiveWindowWatcher::Tracker : public std::enable_shared_from_this<Tracker> {
public:
    explicit Tracker(AtspiActiveWindowWatcher* owner) : m_owner(owner) {}

    void detach()
    {
        std::lock_guard lock(m_mutex);
        m_owner = nullptr;
    }

    /// Set once start() knows whether the bus can be reached.
    std::future<void> started() { return m_started.get_future(); }

    void start()
    {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        if (desktop)
            g_object_unref(desktop);
        m_available.store(desktop != nullptr);
        m_started.set_value();
        if (!desktop)
            return;
        m_listener = atspi_event_listener_new(&Tracker::onEvent, this, nullptr);
        for (const char* event : trackedEvents) {
            GError* error = nullptr;
            atspi_event_listener_register(m_listener, event, &error);
            if (error)
                g_error_free(error);
        }
        verifyOrSearch();
    }

    void stop()
    {
        if (!m_listener)
            return;
        for (const char* event : trackedEvents)
            atspi_event_listener_deregister(m_listener, event, nullptr);
        g_object_unref(m_listener);
        m_listener = nullptr;
        m_active.reset();
        m_ids.clear();
    }

    bool isAvailable() const { return m_available.load(); }

    /// Checks that the active window still is, else looks for the one that is.
    void verifyOrSearch()
    {
        atspi_set_timeout(readTimeoutMs, readTimeoutMs);
        if (m_active) {
            const AccessibilityRead<AccessibilityStates> states = m_active->states();
            if (states.hasValue() && !states.value().defunct && states.value().active)
                return;
            deactivate();
        }
        AtspiAccessible* root = atspi_get_desktop(0);
        if (!root)
            return;
        const AccessibilityElementRef desktop = AtspiElement::adopt(root);
        const auto deadline = std::chrono::steady_clock::now() + searchBudget;
        const std::optional<ActiveFrameSearch::Found> found
            = ActiveFrameSearch::find(*desktop, [deadline] { return std::chrono::steady_clock::now() >= deadline; });
        if (found)
            activate(static_cast<AtspiElement*>(found->window.get())->accessible(), found->processID);
    }

private:
    static void onEvent(AtspiEvent* event, void* data)
    {
        AtspiThread::handleLater(event, [tracker = static_cast<Tracker*>(data)->shared_from_this()](
                                            AtspiEvent* copy) { tracker->handle(copy); });
    }

    void handle(AtspiEvent* event)
    {
        if (!m_listener || !event || !event->source || !event->type)
            return;
        const char* type = event->type;
        AtspiAccessible* source = event->source;
        const bool isActive = m_active && static_cast<AtspiElement*>(m_active.get())->accessible() == source;
        if (std::strcmp(type, "window:activate") == 0
            || (std::strcmp(type, "object:state-changed:active") == 0 && event->detail1)) {
            if (isActive)
                return;
            atspi_set_timeout(readTimeoutMs, readTimeoutMs);
            GError* error = nullptr;
            const qint64 pid = atspi_accessible_get_process_id(source, &error);
            if (error) {
                g_error_free(error);
                return;
            }
            activate(source, pid);
        } else if (std::strcmp(type, "window:deactivate") == 0
                   || std::strcmp(type, "object:state-changed:active") == 0) {
            if (isActive)
                deactivate();
        } else if (std::strcmp(type, "object:property-change:accessible-name") == 0 && isActive) {
            const quint32 id = m_activeID;
            post([id](AtspiActiveWindowWatcher& watcher) { watcher.frameRenamed(id); });
        }
    }

    void activate(AtspiAccessible* source, qint64 pid)
    {
        if (pid <= 0)
            return;
        m_active = AtspiElement::retain(source);
        m_activeID = idFor(source);
        WindowInfo window;
        window.id = m_activeID;
        window.processID = pid;
        atspi_set_timeout(readTimeoutMs, readTimeoutMs);
        window.type = typeOf(m_active->role().optional().value_or(AccessibilityRole::other));
        if (const AccessibilityRead<QRect> frame = m_active->extents(); frame.hasValue())
            window.geometry = frame.value();
        // The application's name on the bus stands for the window class.
        GError* error = nullptr;
        if (AtspiAccessible* application = atspi_accessible_get_application(source, &error)) {
            if (gchar* name = atspi_accessible_get_name(application, nullptr)) {
                window.className = QString::fromUtf8(name);
                g_free(name);
            }
            g_object_unref(application);
        }
        if (error)
            g_error_free(error);
        post([window](AtspiActiveWindowWatcher& watcher) { watcher.frameActivated(window); });
    }

    void deactivate()
    {
        const quint32 id = m_activeID;
        m_active.reset();
        m_activeID = 0;
        post([id](AtspiActiveWindowWatcher& watcher) { watcher.frameDeactivated(id); });
    }

    quint32 idFor(AtspiAccessible* source)
    {
        if (const auto it = m_ids.constFind(source); it != m_ids.constEnd())
            return it->first;
        if (m_ids.size() >= maximumRememberedWindows) {
            // The elements held here keep their pointers from being reused
            // while they are remembered; dropping them all but the active one
            // is safe.
            const auto kept = m_ids.value(static_cast<AtspiElement*>(m_active.get())->accessible());
            m_ids.clear();
            if (kept.second)
                m_ids.insert(static_cast<AtspiElement*>(kept.second.get())->accessible(), kept);
        }
        if (++m_nextID == 0)
            m_nextID = 1;
        m_ids.insert(source, { m_nextID, AtspiElement::retain(source) });
        return m_nextID;
    }

    void post(std::function<void(AtspiActiveWindowWatcher&)> change)
    {
        std::lock_guard lock(m_mutex);
        if (!m_owner)
            return;
        AtspiActiveWindowWatcher* owner = m_owner;
        QMetaObject::invokeMethod(owner, [owner, change] { change(*owner); }, Qt::QueuedConnection);
    }

    std::mutex m_mutex;
    std::promise<void> m_started;
    AtspiActiveWindowWatcher* m_owner;
    std::atomic<bool> m_available { false };
    AtspiEventListener* m_listener = nullptr;
    AccessibilityElementRef m_active;
    quint32 m_activeID = 0;
    QHash<AtspiAccessible*, std::pair<quint32, AccessibilityElementRef>> m_ids;
    quint32 m_nextID = 0;
};

AtspiActiveWindowWatcher::AtspiActiveWindowWatcher(std::shared_ptr<ActiveWindowWatcher> x11, QObject* parent)
    : ActiveWindowWatcher(parent)
    , m_x11(std::move(x11))
    , m_tracker(std::make_shared<Tracker>(this))
{
    m_deactivation.setSingleShot(true);
    m_deactivation.setInterval(deactivationDelayMs);
    connect(&m_deactivation, &QTimer::timeout, this, [this] {
        m_frame.reset();
        Q_EMIT activeWindowChanged();
    });
    if (m_x11 && m_x11->isAvailable()) {
        connect(m_x11.get(), &ActiveWindowWatcher::activeWindowChanged, this, [this] {
            m_x11Sequence = ++m_sequence;
            Q_EMIT activeWindowChanged();
        });
        connect(m_x11.get(), &ActiveWindowWatcher::activeWindowTitleChanged, this,
                &ActiveWindowWatcher::activeWindowTitleChanged);
    } else {
        m_x11.reset();
    }
    std::shared_ptr<Tracker> tracker = m_tracker;
    std::future<void> started = tracker->started();
    AtspiThread::shared().invoke([tracker] { tracker->start(); });
    // Only as long as the AT-SPI thread takes to look for the bus (the
    // search for the window in front goes on without the caller).
    started.wait_for(std::chrono::seconds(2));
    connectRegistry();
}

AtspiActiveWindowWatcher::~AtspiActiveWindowWatcher()
{
    m_tracker->detach();
    std::shared_ptr<Tracker> tracker = m_tracker;
    AtspiThread::shared().invoke([tracker] { tracker->stop(); });
    if (!m_registryConnection.isEmpty())
        QDBusConnection::disconnectFromBus(m_registryConnection);
}

void AtspiActiveWindowWatcher::connectRegistry()
{
    // The registry announces applications joining and leaving the bus on its
    // root; only those signals are asked for (a listener on the bus would
    // have every application report every change of its tree).
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                       QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    const QString address = reply.arguments().constFirst().toString();
    if (address.isEmpty())
        return;
    m_registryConnection = QStringLiteral("zorvik-a11y-registry-%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QDBusConnection bus = QDBusConnection::connectToBus(address, m_registryConnection);
    if (!bus.isConnected())
        return;
    bus.connect(QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/accessible/root"),
                QStringLiteral("org.a11y.atspi.Event.Object"), QStringLiteral("ChildrenChanged"), this,
                SLOT(registryChanged(QDBusMessage)));
}

void AtspiActiveWindowWatcher::registryChanged(const QDBusMessage& message)
{
    (void)message;
    std::shared_ptr<Tracker> tracker = m_tracker;
    AtspiThread::shared().invoke([tracker] { tracker->verifyOrSearch(); });
}

bool AtspiActiveWindowWatcher::isAvailable() const
{
    return m_tracker->isAvailable() || m_x11;
}

std::optional<WindowInfo> AtspiActiveWindowWatcher::activeWindow() const
{
    const std::optional<WindowInfo> x11 = m_x11 ? m_x11->activeWindow() : std::nullopt;
    if (x11 && m_frame) {
        // An X11 program's own accessible window agrees with its X11 window.
        if (x11->processID && x11->processID == m_frame->processID)
            return x11;
        return m_x11Sequence > m_frameSequence ? x11 : m_frame;
    }
    return x11 ? x11 : m_frame;
}

QList<WindowInfo> AtspiActiveWindowWatcher::windows() const
{
    const std::optional<WindowInfo> active = activeWindow();
    if (!active)
        return {};
    // An X11 window is listed with the X server's stacking, where the window
    // manager keeps one (XWayland's may not).
    if (m_x11 && m_x11->activeWindow() == active) {
        const QList<WindowInfo> stacking = m_x11->windows();
        for (const WindowInfo& window : stacking) {
            if (window.id == active->id)
                return stacking;
        }
    }
    return { *active };
}

void AtspiActiveWindowWatcher::frameActivated(const WindowInfo& window)
{
    m_deactivation.stop();
    const bool changed = !m_frame || m_frame->id != window.id;
    m_frame = window;
    m_frameSequence = ++m_sequence;
    if (changed)
        Q_EMIT activeWindowChanged();
}

void AtspiActiveWindowWatcher::frameDeactivated(quint32 id)
{
    if (m_frame && m_frame->id == id)
        m_deactivation.start();
}

void AtspiActiveWindowWatcher::frameRenamed(quint32 id)
{
    if (m_frame && m_frame->id == id)
        Q_EMIT activeWindowTitleChanged();
}

} // namespace zorvik
