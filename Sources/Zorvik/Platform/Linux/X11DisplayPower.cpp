#include "Platform/Linux/X11DisplayPower.h"

#include "Platform/Linux/XcbReply.h"
#include "Platform/Linux/XcbScreen.h"

#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>

namespace zorvik {

namespace {

// Neither extension has an xcb library on every system: their few requests are
// sent as the protocol defines them.
xcb_extension_t dpmsExtension = { "DPMS", 0 };
xcb_extension_t screenSaverExtension = { "MIT-SCREEN-SAVER", 0 };

constexpr quint8 dpmsGetVersion = 0;
constexpr quint8 dpmsInfo = 7;
constexpr quint8 dpmsSelectInput = 8;
constexpr quint16 dpmsInfoNotify = 0;
constexpr quint8 screenSaverSelectInput = 2;
constexpr quint32 screenSaverNotifyMask = 1;
constexpr quint8 screenSaverOn = 1;
constexpr quint8 screenSaverBlanked = 0;

/// Sends one request whose body (after the 4-byte header xcb fills) is `body`.
unsigned int send(xcb_connection_t* connection, xcb_extension_t* extension, quint8 opcode, const void* body,
                  size_t length, bool isVoid)
{
    alignas(4) unsigned char request[32] = {};
    std::memcpy(request + 4, body, length);
    struct iovec parts[4];
    parts[2].iov_base = request;
    parts[2].iov_len = 4 + length;
    parts[3].iov_base = nullptr;
    parts[3].iov_len = 0;
    const xcb_protocol_request_t info = { 1, extension, opcode, quint8(isVoid ? 1 : 0) };
    return xcb_send_request(connection, isVoid ? XCB_REQUEST_CHECKED : 0, parts + 2, &info);
}

/// The reply to request `sequence`, at least `size` bytes, or nothing.
XcbReply<unsigned char> reply(xcb_connection_t* connection, unsigned int sequence)
{
    xcb_generic_error_t* error = nullptr;
    auto* bytes = static_cast<unsigned char*>(xcb_wait_for_reply(connection, sequence, &error));
    std::free(error);
    return XcbReply<unsigned char>(bytes);
}

bool succeeded(xcb_connection_t* connection, unsigned int sequence)
{
    xcb_generic_error_t* error = xcb_request_check(connection, xcb_void_cookie_t { sequence });
    std::free(error);
    return error == nullptr;
}

quint16 read16(const unsigned char* bytes)
{
    quint16 value;
    std::memcpy(&value, bytes, 2);
    return value;
}

/// Standby, suspend and off (levels 1 to 3) darken the monitor while DPMS is enabled.
bool isPowerLevelAsleep(quint16 level, bool enabled) { return enabled && level != 0; }

} // namespace

X11DisplayPower::X11DisplayPower(const QByteArray& display, QObject* parent)
    : QObject(parent)
{
    const std::optional<XcbScreen> screen = XcbScreen::connect(display);
    if (!screen)
        return;
    m_connection = screen->connection;
    m_root = screen->root;
    setupDPMS();
    setupScreenSaver();
    if (!isAvailable()) {
        xcb_disconnect(m_connection);
        m_connection = nullptr;
        return;
    }
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11DisplayPower::processEvents);
    // Replies read so far may have queued events without waking the notifier.
    QTimer::singleShot(0, this, &X11DisplayPower::processEvents);
}

X11DisplayPower::~X11DisplayPower()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void X11DisplayPower::setupDPMS()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &dpmsExtension);
    if (!extension || !extension->present)
        return;
    m_dpmsOpcode = extension->major_opcode;
    // Notifications of the power level came with version 1.2.
    const quint16 version[2] = { 1, 2 };
    const XcbReply<unsigned char> answer = reply(m_connection, send(m_connection, &dpmsExtension, dpmsGetVersion,
                                                                    version, sizeof version, false));
    if (!answer || read16(answer.get() + 8) < 1 || (read16(answer.get() + 8) == 1 && read16(answer.get() + 10) < 2))
        return;
    const quint32 mask = 1;
    if (!succeeded(m_connection, send(m_connection, &dpmsExtension, dpmsSelectInput, &mask, sizeof mask, true)))
        return;
    m_dpmsEvents = true;
    if (const XcbReply<unsigned char> info
        = reply(m_connection, send(m_connection, &dpmsExtension, dpmsInfo, nullptr, 0, false)))
        m_powerOff = isPowerLevelAsleep(read16(info.get() + 8), info.get()[10] != 0);
}

void X11DisplayPower::setupScreenSaver()
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(m_connection, &screenSaverExtension);
    if (!extension || !extension->present)
        return;
    const quint32 body[2] = { m_root, screenSaverNotifyMask };
    if (!succeeded(m_connection,
                   send(m_connection, &screenSaverExtension, screenSaverSelectInput, body, sizeof body, true)))
        return;
    m_screenSaverEvent = extension->first_event;
}

void X11DisplayPower::processEvents()
{
    if (!m_connection)
        return;
    if (xcb_connection_has_error(m_connection)) {
        // The X server went away: nothing tells of its display any more.
        m_notifier->setEnabled(false);
        update(false, false);
        return;
    }
    while (xcb_generic_event_t* raw = xcb_poll_for_event(m_connection)) {
        XcbReply<xcb_generic_event_t> event(raw);
        const auto* bytes = reinterpret_cast<const unsigned char*>(event.get());
        const quint8 type = event->response_type & 0x7f;
        if (m_screenSaverEvent && type == m_screenSaverEvent) {
            // state, then sequence, time, root, window; kind at byte 16.
            const bool on = bytes[1] == screenSaverOn;
            update(std::nullopt, on && bytes[16] == screenSaverBlanked);
        } else if (m_dpmsEvents && type == XCB_GE_GENERIC) {
            const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event.get());
            // evtype at 8, timestamp at 12, power level at 16, state at 18.
            if (generic->extension == m_dpmsOpcode && generic->event_type == dpmsInfoNotify)
                update(isPowerLevelAsleep(read16(bytes + 16), bytes[18] != 0), std::nullopt);
        }
    }
    xcb_flush(m_connection);
}

void X11DisplayPower::update(std::optional<bool> powerOff, std::optional<bool> blanked)
{
    const bool was = isAsleep();
    if (powerOff)
        m_powerOff = *powerOff;
    if (blanked)
        m_blanked = *blanked;
    if (isAsleep() != was)
        Q_EMIT asleepChanged(isAsleep());
}

} // namespace zorvik
