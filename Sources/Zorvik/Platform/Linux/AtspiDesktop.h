#pragma once

#include "Platform/AccessibilityDesktop.h"
#include "Platform/SecureFocus.h"

#include <QHash>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace zorvik {

class AtspiThread;

/// The AT-SPI desktop as the readers see it. Lives on the AT-SPI thread and is
/// used only there. AT-SPI has no "focused element of an application" query:
/// the focus and the active window of each process come from the events the
/// global listeners receive, checked against the element's current state, with
/// a bounded search of the active window as the fallback.
class AtspiDesktop final : public AccessibilityDesktop {
public:
    explicit AtspiDesktop(AtspiThread& thread);
    ~AtspiDesktop() override;

    /// True when libatspi reached the accessibility bus.
    bool isConnected() const { return m_connected; }

    void setMessagingTimeout(double seconds) override;
    AccessibilityElementRef application(qint64 pid) override;
    AccessibilityRead<AccessibilityElementRef> focusedElement(qint64 pid) override;
    AccessibilityRead<AccessibilityElementRef> focusedWindow(qint64 pid) override;
    AccessibilityRead<QString> documentLocation(const AccessibilityElementRef& window,
                                                const AccessibilityElementRef& focused) override;
    AccessibilityRead<AccessibilityElementRef> windowAt(qint64 pid, const QRect& frame,
                                                        const std::optional<QString>& title) override;
    AccessibilityRead<AccessibilityElementRef> lastFocusIn(qint64 pid, const AccessibilityElementRef& window) override;
    bool secureInputActive() override;

    /// Whether a window element's extents stand for the window system's
    /// `frame` (client area): the same within 2 pixels, or that area with a
    /// window manager's decoration of at most `decorationLimit` around it.
    static bool extentsMatch(const QRect& extents, const QRect& frame);
    static constexpr int decorationLimit = 64;

    /// Most elements a focus search visits.
    static constexpr int focusSearchLimit = 64;

private:
    static void onEvent(AtspiEvent* event, void* self);
    /// `at`: when the event reached the listener (password focus is ordered by it).
    void handle(AtspiEvent* event, SecureFocus::Moment at);
    void remember(QHash<qint64, AccessibilityElementRef>& table, qint64 pid, AtspiAccessible* source);
    void forget(QHash<qint64, AccessibilityElementRef>& table, qint64 pid, AtspiAccessible* source);
    AccessibilityElementRef searchFocus(const AccessibilityElementRef& window);

    AtspiThread& m_thread;
    bool m_connected = false;
    AtspiEventListener* m_listener = nullptr;
    QHash<qint64, AccessibilityElementRef> m_applications;
    QHash<qint64, AccessibilityElementRef> m_focus;
    QHash<qint64, AccessibilityElementRef> m_windows;
    /// The last focus of each process, kept when its window loses the front.
    QHash<qint64, AccessibilityElementRef> m_keptFocus;
    AccessibilityElementRef m_lastFocus;
};

} // namespace zorvik
