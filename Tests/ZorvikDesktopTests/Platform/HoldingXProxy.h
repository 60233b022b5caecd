#pragma once

#include <QByteArray>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace zorvik::test {

/// A display of its own in front of the session's X server for one client,
/// which forwards everything both ways and can stop that client's requests at
/// one of them: the first ChangeWindowAttributes that selects events on a given
/// window. That request and every later one then wait, unsent, until
/// release(), while other clients go on; so a test can change the window
/// exactly between what the client asked before selecting its events and what
/// it asks after.
class HoldingXProxy {
public:
    /// Listens on a free display number (an abstract socket, where xcb looks
    /// first) in front of the X server of `display` (":N").
    explicit HoldingXProxy(const QByteArray& display)
    {
        m_server = QByteArray("/tmp/.X11-unix/X") + display.mid(display.indexOf(':') + 1).split('.').value(0);
        m_listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        for (int number = 900; number < 1000 && m_display.isEmpty(); ++number) {
            const QByteArray name = "/tmp/.X11-unix/X" + QByteArray::number(number);
            sockaddr_un address {};
            address.sun_family = AF_UNIX;
            std::memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
            const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
            if (::access(name.constData(), F_OK) != 0
                && ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) == 0)
                m_display = ":" + QByteArray::number(number);
        }
        if (m_display.isEmpty() || ::listen(m_listener, 1) != 0 || ::pipe2(m_wake, O_CLOEXEC) != 0) {
            m_display.clear();
            return;
        }
        m_thread = std::thread([this] { run(); });
    }

    ~HoldingXProxy()
    {
        m_stopping = true;
        wake();
        if (m_thread.joinable())
            m_thread.join();
        for (const int fd : { m_listener, m_client, m_upstream, m_wake[0], m_wake[1] }) {
            if (fd >= 0)
                ::close(fd);
        }
    }

    /// The display to connect to (":N"); empty when none could be had.
    QByteArray display() const { return m_display; }

    /// Stops the client's requests at the first event selection on `window`.
    void holdAtEventSelectionOf(uint32_t window)
    {
        const std::lock_guard lock(m_mutex);
        m_target = window;
    }
    /// The client's requests wait at that selection.
    bool isHolding() const { return m_holding.load(); }
    /// Sends what waited, and everything after it, on to the server.
    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_target = 0;
            m_holding = false;
        }
        wake();
    }

private:
    void wake()
    {
        if (m_wake[1] >= 0) {
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
        }
    }

    static bool writeAll(int fd, const char* data, qsizetype size)
    {
        while (size > 0) {
            const ssize_t written = ::write(fd, data, size_t(size));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            data += written;
            size -= written;
        }
        return true;
    }

    bool connectUpstream()
    {
        m_upstream = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, m_server.constData(), size_t(m_server.size()));
        return ::connect(m_upstream, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }

    /// The length of the next whole unit of the client's stream (the set-up
    /// block first, then one request), or 0 while it is incomplete.
    qsizetype nextUnit() const
    {
        const auto card16 = [&](qsizetype at) {
            return qsizetype(uint8_t(m_pending[at])) | qsizetype(uint8_t(m_pending[at + 1])) << 8;
        };
        const auto padded = [](qsizetype size) { return (size + 3) & ~qsizetype(3); };
        if (!m_setUp) {
            if (m_pending.size() < 12)
                return 0;
            const qsizetype size = 12 + padded(card16(6)) + padded(card16(8));
            return m_pending.size() >= size ? size : 0;
        }
        if (m_pending.size() < 4)
            return 0;
        qsizetype size = card16(2) * 4;
        if (size == 0) { // BIG-REQUESTS: the length follows the header
            if (m_pending.size() < 8)
                return 0;
            size = (card16(4) | card16(6) << 16) * 4;
        }
        return size > 0 && m_pending.size() >= size ? size : 0;
    }

    /// ChangeWindowAttributes (opcode 2) whose value list sets the event mask (bit 11) of `window`.
    bool selectsEventsOf(qsizetype size, uint32_t window) const
    {
        if (!m_setUp || size < 12 || uint8_t(m_pending[0]) != 2)
            return false;
        uint32_t target = 0;
        uint32_t mask = 0;
        std::memcpy(&target, m_pending.constData() + 4, 4);
        std::memcpy(&mask, m_pending.constData() + 8, 4);
        return target == window && (mask & (1u << 11)) != 0;
    }

    /// Forwards the client's whole units until a hold begins.
    bool forwardClient()
    {
        const std::lock_guard lock(m_mutex);
        while (!m_holding) {
            const qsizetype size = nextUnit();
            if (size == 0)
                return true;
            if (m_target != 0 && selectsEventsOf(size, m_target)) {
                m_holding = true;
                return true;
            }
            if (!writeAll(m_upstream, m_pending.constData(), size))
                return false;
            m_pending.remove(0, size);
            m_setUp = true;
        }
        return true;
    }

    void run()
    {
        pollfd accept { m_listener, POLLIN, 0 };
        pollfd wakeUp { m_wake[0], POLLIN, 0 };
        pollfd waiting[] = { accept, wakeUp };
        while (!m_stopping && m_client < 0) {
            if (::poll(waiting, 2, -1) > 0 && (waiting[0].revents & POLLIN)) {
                m_client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (m_client >= 0 && !connectUpstream())
                    return;
            }
        }
        char buffer[65536];
        while (!m_stopping) {
            pollfd fds[] = { { m_client, POLLIN, 0 }, { m_upstream, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
            if (::poll(fds, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[2].revents & POLLIN) {
                [[maybe_unused]] const ssize_t drained = ::read(m_wake[0], buffer, sizeof(buffer));
                if (!forwardClient())
                    return;
            }
            if (fds[0].revents & (POLLIN | POLLHUP)) {
                const ssize_t got = ::read(m_client, buffer, sizeof(buffer));
                if (got <= 0)
                    return;
                {
                    const std::lock_guard lock(m_mutex);
                    m_pending.append(buffer, got);
                }
                if (!forwardClient())
                    return;
            }
            if (fds[1].revents & (POLLIN | POLLHUP)) {
                const ssize_t got = ::read(m_upstream, buffer, sizeof(buffer));
                if (got <= 0 || !writeAll(m_client, buffer, got))
                    return;
            }
        }
    }

    QByteArray m_server;
    QByteArray m_display;
    int m_listener = -1;
    int m_client = -1;
    int m_upstream = -1;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    std::atomic<bool> m_stopping { false };
    std::atomic<bool> m_holding { false };
    std::mutex m_mutex;
    uint32_t m_target = 0;
    QByteArray m_pending;
    bool m_setUp = false;
};

} // namespace zorvik::test
