#include "Platform/Linux/XcbActiveWindowWatcher.h"
#include "Platform/Linux/XcbReply.h"
#include "Platform/Linux/XcbScreen.h"

#include <QSocketNotifier>
#include <QStringDecoder>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <memory>

namespace zorvik {

namespace {

const char* const atomNames[] = {
    "_NET_ACTIVE_WINDOW",
    "_NET_WM_PID",
    "_NET_WM_NAME",
    "UTF8_STRING",
    "COMPOUND_TEXT",
    "_NET_CLIENT_LIST_STACKING",
    "_NET_WM_WINDOW_TYPE",
    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_WINDOW_TYPE_DIALOG",
    "_NET_WM_WINDOW_TYPE_UTILITY",
    "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_SPLASH",
    "_NET_WM_WINDOW_TYPE_MENU",
    "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
    "_NET_WM_WINDOW_TYPE_POPUP_MENU",
    "_NET_WM_WINDOW_TYPE_NOTIFICATION",
};

} // namespace

XcbActiveWindowWatcher::XcbActiveWindowWatcher(const QByteArray& display, QObject* parent)
    : ActiveWindowWatcher(parent)
{
    const std::optional<XcbScreen> screen = XcbScreen::connect(display);
    if (!screen)
        return;
    m_connection = screen->connection;
    m_root = screen->root;

    xcb_intern_atom_cookie_t cookies[atomCount];
    for (int i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(m_connection, 0, uint16_t(strlen(atomNames[i])), atomNames[i]);
    for (int i = 0; i < atomCount; ++i) {
        XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(m_connection, cookies[i], nullptr));
        m_atoms[i] = reply ? quint32(reply->atom) : quint32(XCB_ATOM_NONE);
    }

    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    readActiveWindow(false);
    xcb_flush(m_connection);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbActiveWindowWatcher::processEvents);
    // Replies read so far may have queued events without waking the notifier.
    QTimer::singleShot(0, this, &XcbActiveWindowWatcher::processEvents);
}

XcbActiveWindowWatcher::~XcbActiveWindowWatcher()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void XcbActiveWindowWatcher::processEvents()
{
    if (!m_connection)
        return;
    ++m_wakeups;
    if (xcb_connection_has_error(m_connection)) {
        // The X server went away: nothing is active any more.
        m_notifier->setEnabled(false);
        const bool hadWindow = m_active.has_value();
        m_active.reset();
        if (hadWindow)
            Q_EMIT activeWindowChanged();
        return;
    }
    // Replies to the reads below may bring events into xcb's queue without
    // waking the socket notifier: go on until the queue is empty.
    xcb_generic_event_t* queued = nullptr;
    do {
        bool activeChanged = false;
        bool titleChanged = false;
        while (xcb_generic_event_t* raw = queued ? queued : xcb_poll_for_event(m_connection)) {
            queued = nullptr;
            XcbReply<xcb_generic_event_t> event(raw);
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_DESTROY_NOTIFY || type == XCB_UNMAP_NOTIFY) {
                // The active window went away: what is active now (perhaps nothing)?
                const quint32 gone = type == XCB_DESTROY_NOTIFY
                    ? reinterpret_cast<xcb_destroy_notify_event_t*>(event.get())->window
                    : reinterpret_cast<xcb_unmap_notify_event_t*>(event.get())->window;
                if (m_active && gone == m_active->id)
                    activeChanged = true;
                continue;
            }
            if (type != XCB_PROPERTY_NOTIFY)
                continue;
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
            if (notify->window == m_root && notify->atom == m_atoms[netActiveWindow])
                activeChanged = true;
            else if (m_active && notify->window == m_active->id
                     && (notify->atom == m_atoms[netWmName] || notify->atom == XCB_ATOM_WM_NAME))
                titleChanged = true;
        }
        if (activeChanged) {
            readActiveWindow(true);
        } else if (titleChanged && m_active) {
            const std::optional<QString> title = readTitle(m_active->id);
            if (title != m_active->title) {
                m_active->title = title;
                Q_EMIT activeWindowTitleChanged();
            }
        }
        xcb_flush(m_connection);
        queued = xcb_poll_for_queued_event(m_connection);
    } while (queued);
}

void XcbActiveWindowWatcher::readActiveWindow(bool announce)
{
    m_activeReadAt = std::chrono::steady_clock::now();
    quint32 window = 0;
    if (const std::optional<QByteArray> value = readProperty(m_root, m_atoms[netActiveWindow], XCB_ATOM_WINDOW, 4);
        value && value->size() >= 4)
        window = *reinterpret_cast<const quint32*>(value->constData());
    std::optional<WindowInfo> active;
    if (window != 0 && window != XCB_WINDOW_NONE) {
        // Its title changes are asked for before its title is read: a title
        // set in between (a program retitling the window it has just raised)
        // would otherwise be missed, and the one read kept for good.
        watchTitle(window);
        active = readWindow(window, true);
        // A window that no longer exists (the property may still name it) is no active window.
        if (active->geometry.isEmpty() && !active->processID && active->className.isEmpty())
            active.reset();
    }
    watchTitle(active ? active->id : 0);
    const bool changed = (active ? active->id : 0) != (m_active ? m_active->id : 0);
    const bool titleChanged = !changed && active && m_active && active->title != m_active->title;
    m_active = active;
    if (announce && changed)
        Q_EMIT activeWindowChanged();
    else if (announce && titleChanged)
        Q_EMIT activeWindowTitleChanged();
}

void XcbActiveWindowWatcher::watchTitle(quint32 window)
{
    if (window == m_watchedWindow)
        return;
    const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
    const uint32_t property = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    // The selection is our connection's own; other clients' selections stay. A
    // window that is already gone only makes the server answer with an error
    // that nobody waits for.
    if (m_watchedWindow)
        xcb_change_window_attributes(m_connection, m_watchedWindow, XCB_CW_EVENT_MASK, &none);
    if (window)
        xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &property);
    m_watchedWindow = window;
}

std::optional<QByteArray> XcbActiveWindowWatcher::readProperty(quint32 window, quint32 property, quint32 type,
                                                               quint32 maxBytes, quint32* actualType, bool* cut) const
{
    if (!m_connection || property == XCB_ATOM_NONE)
        return std::nullopt;
    const xcb_get_property_cookie_t cookie
        = xcb_get_property(m_connection, 0, window, property, type, 0, (maxBytes + 3) / 4);
    xcb_generic_error_t* error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, &error));
    std::free(error);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return std::nullopt;
    if (actualType)
        *actualType = reply->type;
    if (cut)
        *cut = reply->bytes_after > 0;
    const int length = xcb_get_property_value_length(reply.get());
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
}

std::optional<QString> XcbActiveWindowWatcher::decodeTitle(const QByteArray& bytes, bool isUTF8, bool cut)
{
    if (!isUTF8)
        return QString::fromLatin1(bytes);
    QByteArray text = bytes;
    if (cut) {
        // Drop a sequence that the length limit cut in two.
        qsizetype lead = text.size() - 1;
        while (lead >= 0 && (uchar(text[lead]) & 0xC0) == 0x80 && text.size() - lead < 4)
            --lead;
        if (lead >= 0) {
            const uchar first = uchar(text[lead]);
            const qsizetype needed = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (text.size() - lead < needed)
                text.truncate(lead);
        }
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

std::optional<QString> XcbActiveWindowWatcher::decodeCompoundText(const QByteArray& bytes, bool cut)
{
    // The initial state is ASCII in GL and the Latin-1 right half in GR, so
    // text without escape sequences reads as Latin-1. Xlib writes characters
    // outside the locale's sets as UTF-8 segments (ESC % G … ESC % @).
    QByteArray latin;
    QString text;
    qsizetype i = 0;
    const qsizetype size = bytes.size();
    while (i < size) {
        const uchar byte = uchar(bytes[i]);
        if (byte != 0x1b) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n') || (byte >= 0x80 && byte < 0xa0))
                return std::nullopt;
            latin.append(char(byte));
            ++i;
            continue;
        }
        text += QString::fromLatin1(latin);
        latin.clear();
        const QByteArray rest = bytes.mid(i);
        if (rest.startsWith("\x1b(B")) {
            i += 3;
        } else if (rest.startsWith("\x1b-A")) {
            i += 3;
        } else if (rest.startsWith("\x1b%G")) {
            // A UTF-8 segment up to its end (or the end of the property).
            const qsizetype start = i + 3;
            const qsizetype end = bytes.indexOf("\x1b%@", start);
            const bool open = end < 0;
            const std::optional<QString> segment
                = decodeTitle(bytes.mid(start, open ? -1 : end - start), true, open && cut);
            if (!segment)
                return std::nullopt;
            text += *segment;
            i = open ? size : end + 3;
        } else if (rest.size() < 3 && cut) {
            // An escape sequence the length limit cut off.
            i = size;
        } else {
            // Another character set (CJK, Cyrillic, …) is beyond this decoder.
            return std::nullopt;
        }
    }
    return text + QString::fromLatin1(latin);
}

std::optional<QString> XcbActiveWindowWatcher::readTitleProperty(quint32 window, quint32 property) const
{
    // Any type: toolkits and tools such as xdotool set these as STRING or
    // COMPOUND_TEXT as well as UTF8_STRING, and a read restricted to one type
    // gives an empty value for the others.
    quint32 type = 0;
    bool cut = false;
    const std::optional<QByteArray> value
        = readProperty(window, property, XCB_GET_PROPERTY_TYPE_ANY, maximumTitleBytes, &type, &cut);
    if (!value)
        return std::nullopt;
    if (type == m_atoms[utf8String])
        return decodeTitle(*value, true, cut);
    if (type == XCB_ATOM_STRING)
        return decodeTitle(*value, false, cut);
    if (type == m_atoms[compoundText])
        return decodeCompoundText(*value, cut);
    // Another encoding counts as no title unless it is plain ASCII.
    for (const char byte : *value) {
        if (uchar(byte) >= 0x80 || uchar(byte) < 0x20)
            return std::nullopt;
    }
    return QString::fromLatin1(*value);
}

std::optional<QString> XcbActiveWindowWatcher::readTitle(quint32 window) const
{
    if (std::optional<QString> title = readTitleProperty(window, m_atoms[netWmName]))
        return title;
    return readTitleProperty(window, XCB_ATOM_WM_NAME);
}

WindowInfo XcbActiveWindowWatcher::readWindow(quint32 window, bool withGeometry) const
{
    WindowInfo info;
    info.id = window;
    if (const std::optional<QByteArray> pid = readProperty(window, m_atoms[netWmPid], XCB_ATOM_CARDINAL, 4);
        pid && pid->size() >= 4) {
        const quint32 value = *reinterpret_cast<const quint32*>(pid->constData());
        if (value > 0)
            info.processID = value;
    }
    if (const std::optional<QByteArray> wmClass = readProperty(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 1024)) {
        const QList<QByteArray> parts = wmClass->split('\0');
        if (!parts.isEmpty())
            info.classInstance = QString::fromLatin1(parts.value(0));
        if (parts.size() > 1)
            info.className = QString::fromLatin1(parts.value(1));
    }
    info.title = readTitle(window);
    info.type = WindowInfo::Type::normal;
    if (const std::optional<QByteArray> types = readProperty(window, m_atoms[netWmWindowType], XCB_ATOM_ATOM, 64);
        types && types->size() >= 4) {
        const quint32 first = *reinterpret_cast<const quint32*>(types->constData());
        const std::pair<Atom, WindowInfo::Type> table[] = {
            { typeNormal, WindowInfo::Type::normal },          { typeDialog, WindowInfo::Type::dialog },
            { typeUtility, WindowInfo::Type::utility },        { typeDock, WindowInfo::Type::dock },
            { typeDesktop, WindowInfo::Type::desktop },        { typeSplash, WindowInfo::Type::splash },
            { typeMenu, WindowInfo::Type::menu },              { typeDropdownMenu, WindowInfo::Type::menu },
            { typePopupMenu, WindowInfo::Type::menu },         { typeNotification, WindowInfo::Type::notification },
        };
        info.type = WindowInfo::Type::unknown;
        for (const auto& [atom, type] : table) {
            if (m_atoms[atom] != XCB_ATOM_NONE && m_atoms[atom] == first)
                info.type = type;
        }
    }
    if (withGeometry) {
        XcbReply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr));
        if (geometry) {
            XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
                m_connection, xcb_translate_coordinates(m_connection, window, m_root, 0, 0), nullptr));
            if (origin)
                info.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        }
    }
    return info;
}

QList<WindowInfo> XcbActiveWindowWatcher::windows() const
{
    QList<WindowInfo> result;
    const std::optional<QByteArray> list
        = readProperty(m_root, m_atoms[netClientListStacking], XCB_ATOM_WINDOW, 4 * 4096);
    if (list) {
        const auto* ids = reinterpret_cast<const quint32*>(list->constData());
        for (qsizetype i = list->size() / 4 - 1; i >= 0; --i)
            result.append(readWindow(ids[i], true));
    }
    // Replies may have queued events; hand them to the event loop.
    QTimer::singleShot(0, const_cast<XcbActiveWindowWatcher*>(this), &XcbActiveWindowWatcher::processEvents);
    return result;
}

} // namespace zorvik
