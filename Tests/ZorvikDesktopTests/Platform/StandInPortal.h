#pragma once

// A stand-in desktop portal on the session bus: `portal`'s slots (and, when
// asked, its properties) answer at the portal's own name and object path for
// as long as the registration lives.

#include <QDBusConnection>
#include <QObject>

namespace zorvik::test {

class StandInPortalRegistration {
public:
    explicit StandInPortalRegistration(QObject& portal,
                                       QDBusConnection::RegisterOptions options = QDBusConnection::ExportAllSlots)
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        m_object = bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal, options);
        m_service = m_object && bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }
    ~StandInPortalRegistration()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (m_service)
            bus.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
        if (m_object)
            bus.unregisterObject(QStringLiteral("/org/freedesktop/portal/desktop"));
    }
    StandInPortalRegistration(const StandInPortalRegistration&) = delete;
    StandInPortalRegistration& operator=(const StandInPortalRegistration&) = delete;

    /// Both the object and the portal's name are on the bus.
    bool isRegistered() const { return m_object && m_service; }

private:
    bool m_object = false;
    bool m_service = false;
};

} // namespace zorvik::test
