#include "Platform/Linux/AtspiDesktop.h"

#include "Platform/Linux/AtspiElement.h"
#include "Platform/Linux/AtspiThread.h"

#include <atspi/atspi.h>

#include <cstdlib>
#include <cstring>
#include <deque>

namespace zorvik {

namespace {

const char* const listenedEvents[] = {
    "object:state-changed:focused",
    "window:activate",
    "window:deactivate",
    "object:property-change:accessible-name",
};

bool isUsable(const AccessibilityElementRef& element, bool (*wanted)(const AccessibilityStates&))
{
    const AccessibilityRead<AccessibilityStates> states = element->states();
    return states.hasValue() && !states.value().defunct && wanted(states.value());
}

} // namespace

AtspiDesktop::AtspiDesktop(AtspiThread& thread)
    : m_thread(thread)
{
    const int status = atspi_init();
    m_connected = status == 0 || status == 1;
    if (!m_connected)
        return;
    // The library's own sources (the queue of events it defers) go to this
    // thread's context too; its connections already do (see AtspiThread).
    atspi_set_main_context(AtspiThread::context());
    // Names and descriptions are asked for every time, so that a re-read sees
    // what changed; the rest is kept current by the toolkits' events.
    if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
        atspi_accessible_set_cache_mask(desktop,
                                        AtspiCache(ATSPI_CACHE_DEFAULT & ~(ATSPI_CACHE_NAME | ATSPI_CACHE_DESCRIPTION)));
        g_object_unref(desktop);
    }
    m_listener = atspi_event_listener_new(&AtspiDesktop::onEvent, this, nullptr);
    for (const char* event : listenedEvents) {
        GError* error = nullptr;
        atspi_event_listener_register(m_listener, event, &error);
        if (error)
            g_error_free(error);
    }
}

AtspiDesktop::~AtspiDesktop()
{
    if (m_listener) {
        for (const char* event : listenedEvents)
            atspi_event_listener_deregister(m_listener, event, nullptr);
        g_object_unref(m_listener);
    }
}

void AtspiDesktop::onEvent(AtspiEvent* event, void* self)
{
    // Listeners receive their own copy of each event.
    auto* desktop = static_cast<AtspiDesktop*>(self);
    const SecureFocus::Moment at = std::chrono::steady_clock::now();
    AtspiThread::handleLater(event, [desktop, at](AtspiEvent* copy) { desktop->handle(copy, at); });
}

void AtspiDesktop::handle(AtspiEvent* event, SecureFocus::Moment at)
{
    if (!event || !event->source || !event->type)
        return;
    GError* error = nullptr;
    const qint64 pid = atspi_accessible_get_process_id(event->source, &error);
    if (error) {
        g_error_free(error);
        return;
    }
    const char* type = event->type;
    if (std::strcmp(type, "object:state-changed:focused") == 0) {
        if (event->detail1) {
            remember(m_focus, pid, event->source);
            m_lastFocus = m_focus.value(pid);
            m_keptFocus.insert(pid, m_lastFocus);
            GError* roleError = nullptr;
            const AtspiRole role = atspi_accessible_get_role(event->source, &roleError);
            if (roleError)
                g_error_free(roleError);
            m_thread.reportSecureFocus(!roleError && role == ATSPI_ROLE_PASSWORD_TEXT ? pid : 0, at);
        } else {
            forget(m_focus, pid, event->source);
            if (m_lastFocus && static_cast<AtspiElement*>(m_lastFocus.get())->accessible() == event->source) {
                m_lastFocus.reset();
                m_thread.reportSecureFocus(0, at);
            }
        }
    } else if (std::strcmp(type, "window:activate") == 0) {
        remember(m_windows, pid, event->source);
    } else if (std::strcmp(type, "window:deactivate") == 0) {
        forget(m_windows, pid, event->source);
    }
    m_thread.reportChange(pid);
}

void AtspiDesktop::remember(QHash<qint64, AccessibilityElementRef>& table, qint64 pid, AtspiAccessible* source)
{
    table.insert(pid, AtspiElement::retain(source));
}

void AtspiDesktop::forget(QHash<qint64, AccessibilityElementRef>& table, qint64 pid, AtspiAccessible* source)
{
    const auto it = table.find(pid);
    if (it != table.end() && static_cast<AtspiElement*>(it->get())->accessible() == source)
        table.erase(it);
}

void AtspiDesktop::setMessagingTimeout(double seconds)
{
    const int milliseconds = qMax(1, int(seconds * 1000));
    atspi_set_timeout(milliseconds, milliseconds);
}

AccessibilityElementRef AtspiDesktop::application(qint64 pid)
{
    if (!m_connected || pid <= 0)
        return nullptr;
    if (const auto it = m_applications.constFind(pid); it != m_applications.constEnd()) {
        if ((*it)->processID().optional() == pid)
            return *it;
        m_applications.remove(pid);
    }
    // The application of an element seen in an event needs no search.
    for (const auto* table : { &m_windows, &m_focus }) {
        // A copy: an event handled during the call below may replace the entry.
        if (const AccessibilityElementRef seen = table->value(pid)) {
            GError* error = nullptr;
            AtspiAccessible* app
                = atspi_accessible_get_application(static_cast<AtspiElement*>(seen.get())->accessible(), &error);
            if (error)
                g_error_free(error);
            if (app && !error) {
                AccessibilityElementRef element = AtspiElement::adopt(app);
                m_applications.insert(pid, element);
                return element;
            }
            if (app)
                g_object_unref(app);
        }
    }
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    const AccessibilityElementRef root = AtspiElement::adopt(desktop);
    const AccessibilityRead<int> count = root->childCount();
    for (int i = 0; i < qMin(count.optional().value_or(0), 512); ++i) {
        const AccessibilityRead<AccessibilityElementRef> child = root->child(i);
        if (!child.hasValue())
            continue;
        if (child.value()->processID().optional() == pid) {
            m_applications.insert(pid, child.value());
            return child.value();
        }
    }
    return nullptr;
}

AccessibilityRead<AccessibilityElementRef> AtspiDesktop::focusedWindow(qint64 pid)
{
    if (!m_connected)
        return AccessibilityRead<AccessibilityElementRef>::failed();
    if (const auto it = m_windows.constFind(pid); it != m_windows.constEnd()) {
        const AccessibilityElementRef window = *it;
        if (isUsable(window, [](const AccessibilityStates& states) { return states.active; }))
            return AccessibilityRead<AccessibilityElementRef>::of(window);
        m_windows.remove(pid);
    }
    const AccessibilityElementRef app = application(pid);
    if (!app)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    const AccessibilityRead<int> count = app->childCount();
    if (!count.determined())
        return AccessibilityRead<AccessibilityElementRef>::failed();
    for (int i = 0; i < qMin(count.optional().value_or(0), 64); ++i) {
        const AccessibilityRead<AccessibilityElementRef> child = app->child(i);
        if (!child.determined())
            return AccessibilityRead<AccessibilityElementRef>::failed();
        if (child.hasValue()
            && isUsable(child.value(), [](const AccessibilityStates& states) { return states.active; })) {
            m_windows.insert(pid, child.value());
            return child;
        }
    }
    return AccessibilityRead<AccessibilityElementRef>::absent();
}

AccessibilityElementRef AtspiDesktop::searchFocus(const AccessibilityElementRef& window)
{
    auto* element = static_cast<AtspiElement*>(window.get());
    if (AtspiCollection* collection = atspi_accessible_get_collection_iface(element->accessible())) {
        GArray* states = g_array_new(FALSE, FALSE, sizeof(AtspiStateType));
        const AtspiStateType focused = ATSPI_STATE_FOCUSED;
        g_array_append_val(states, focused);
        AtspiStateSet* set = atspi_state_set_new(states);
        g_array_free(states, TRUE);
        AtspiMatchRule* rule = atspi_match_rule_new(set, ATSPI_Collection_MATCH_ALL, nullptr,
                                                    ATSPI_Collection_MATCH_NONE, nullptr, ATSPI_Collection_MATCH_NONE,
                                                    nullptr, ATSPI_Collection_MATCH_NONE, FALSE);
        g_object_unref(set);
        GError* error = nullptr;
        GArray* matches
            = atspi_collection_get_matches(collection, rule, ATSPI_Collection_SORT_ORDER_CANONICAL, 1, TRUE, &error);
        g_object_unref(rule);
        g_object_unref(collection);
        AccessibilityElementRef found;
        if (error)
            g_error_free(error);
        if (matches) {
            for (guint i = 0; i < matches->len; ++i) {
                AtspiAccessible* match = g_array_index(matches, AtspiAccessible*, i);
                if (!found && match)
                    found = AtspiElement::adopt(match);
                else if (match)
                    g_object_unref(match);
            }
            g_array_free(matches, TRUE);
        }
        if (!error)
            return found;
    }
    // Toolkits without the collection interface: a short breadth-first look.
    std::deque<AccessibilityElementRef> queue { window };
    int visited = 0;
    while (!queue.empty() && visited < focusSearchLimit) {
        const AccessibilityElementRef next = queue.front();
        queue.pop_front();
        ++visited;
        const AccessibilityRead<AccessibilityStates> states = next->states();
        if (states.hasValue() && states.value().focused && next != window)
            return next;
        const int children = qMin(next->childCount().optional().value_or(0), focusSearchLimit);
        for (int i = 0; i < children && int(queue.size()) < focusSearchLimit; ++i) {
            if (const AccessibilityRead<AccessibilityElementRef> child = next->child(i); child.hasValue())
                queue.push_back(child.value());
        }
    }
    return nullptr;
}

AccessibilityRead<AccessibilityElementRef> AtspiDesktop::focusedElement(qint64 pid)
{
    if (!m_connected)
        return AccessibilityRead<AccessibilityElementRef>::failed();
    if (const auto it = m_focus.constFind(pid); it != m_focus.constEnd()) {
        const AccessibilityElementRef focus = *it;
        // Asked afresh: the answer must come from the application, which may
        // have lost the focus without saying so, or may not answer at all.
        atspi_accessible_clear_cache(static_cast<AtspiElement*>(focus.get())->accessible());
        if (isUsable(focus, [](const AccessibilityStates& states) { return states.focused; }))
            return AccessibilityRead<AccessibilityElementRef>::of(focus);
        m_focus.remove(pid);
    }
    const AccessibilityRead<AccessibilityElementRef> window = focusedWindow(pid);
    if (!window.determined())
        return AccessibilityRead<AccessibilityElementRef>::failed();
    if (!window.hasValue())
        return AccessibilityRead<AccessibilityElementRef>::absent();
    if (AccessibilityElementRef found = searchFocus(window.value())) {
        m_focus.insert(pid, found);
        return AccessibilityRead<AccessibilityElementRef>::of(found);
    }
    return AccessibilityRead<AccessibilityElementRef>::absent();
}

AccessibilityRead<QString> AtspiDesktop::documentLocation(const AccessibilityElementRef& window,
                                                          const AccessibilityElementRef& focused)
{
    const auto locationOf = [](const AccessibilityElementRef& element) -> std::optional<AccessibilityRead<QString>> {
        for (const QString& key : { QStringLiteral("DocURL"), QStringLiteral("URI") }) {
            const AccessibilityRead<QString> value = element->documentAttribute(key);
            if (!value.determined() || value.hasValue())
                return value;
        }
        return std::nullopt;
    };
    if (window) {
        if (const auto value = locationOf(window))
            return *value;
    }
    // The document of a web page or an editor sits between the focus and its window.
    AccessibilityElementRef current = focused;
    for (int depth = 0; current && depth < 32; ++depth) {
        if (window && current->isSame(*window))
            break;
        if (const auto value = locationOf(current))
            return *value;
        const AccessibilityRead<AccessibilityElementRef> parent = current->parent();
        current = parent.hasValue() ? parent.value() : nullptr;
    }
    return AccessibilityRead<QString>::absent();
}

bool AtspiDesktop::extentsMatch(const QRect& extents, const QRect& frame)
{
    const auto near = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (near(extents.x(), frame.x()) && near(extents.y(), frame.y()) && near(extents.width(), frame.width())
        && near(extents.height(), frame.height()))
        return true;
    return extents.contains(frame) && extents.width() - frame.width() <= decorationLimit
        && extents.height() - frame.height() <= decorationLimit;
}

AccessibilityRead<AccessibilityElementRef> AtspiDesktop::windowAt(qint64 pid, const QRect& frame,
                                                                  const std::optional<QString>& title)
{
    if (!m_connected)
        return AccessibilityRead<AccessibilityElementRef>::failed();
    const AccessibilityElementRef app = application(pid);
    if (!app)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    const AccessibilityRead<int> count = app->childCount();
    if (!count.determined())
        return AccessibilityRead<AccessibilityElementRef>::failed();
    // The window at the place and with the title the window system gives; of
    // windows that agree in one of the two only, one that is alone in it.
    AccessibilityElementRef byPlace;
    AccessibilityElementRef byTitle;
    int placed = 0;
    int titled = 0;
    for (int i = 0; i < qMin(count.optional().value_or(0), 64); ++i) {
        const AccessibilityRead<AccessibilityElementRef> child = app->child(i);
        if (!child.determined())
            return AccessibilityRead<AccessibilityElementRef>::failed();
        if (!child.hasValue()
            || !isUsable(child.value(), [](const AccessibilityStates& states) { return states.visible; }))
            continue;
        const AccessibilityRead<QRect> extents = child.value()->extents();
        const bool atPlace = extents.hasValue() && extentsMatch(extents.value(), frame);
        const AccessibilityRead<QString> name = child.value()->name();
        const bool withTitle = title && name.hasValue() && name.value() == *title;
        if (atPlace && withTitle)
            return child;
        if (atPlace && placed++ == 0)
            byPlace = child.value();
        if (withTitle && titled++ == 0)
            byTitle = child.value();
    }
    if (placed == 1)
        return AccessibilityRead<AccessibilityElementRef>::of(byPlace);
    if (titled == 1)
        return AccessibilityRead<AccessibilityElementRef>::of(byTitle);
    return AccessibilityRead<AccessibilityElementRef>::absent();
}

AccessibilityRead<AccessibilityElementRef> AtspiDesktop::lastFocusIn(qint64 pid, const AccessibilityElementRef& window)
{
    if (!window)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    const AccessibilityElementRef focus = m_keptFocus.value(pid);
    if (!focus)
        return AccessibilityRead<AccessibilityElementRef>::absent();
    const AccessibilityRead<AccessibilityStates> states = focus->states();
    if (!states.determined())
        return AccessibilityRead<AccessibilityElementRef>::failed();
    if (!states.hasValue() || states.value().defunct) {
        m_keptFocus.remove(pid);
        return AccessibilityRead<AccessibilityElementRef>::absent();
    }
    // It counts only inside that window.
    AccessibilityElementRef current = focus;
    for (int depth = 0; current && depth < 64; ++depth) {
        if (current->isSame(*window))
            return AccessibilityRead<AccessibilityElementRef>::of(focus);
        const AccessibilityRead<AccessibilityElementRef> parent = current->parent();
        if (!parent.determined())
            return AccessibilityRead<AccessibilityElementRef>::failed();
        current = parent.hasValue() ? parent.value() : nullptr;
    }
    return AccessibilityRead<AccessibilityElementRef>::absent();
}

bool AtspiDesktop::secureInputActive()
{
    return m_thread.isActive();
}

} // namespace zorvik
