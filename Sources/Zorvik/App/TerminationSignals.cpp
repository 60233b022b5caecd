#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

namespace {

int g_pipe[2] = { -1, -1 };
constexpr std::array<int, 3> kSignals { SIGTERM, SIGINT, SIGHUP };

extern "C" void writeSignalToPipe(int signalNumber)
{
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe means a request is already waiting; dropping this one is fine.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {}

TerminationSignals::~TerminationSignals()
{
    if (!m_installed)
        return;
    for (int signalNumber : kSignals)
        ::signal(signalNumber, SIG_DFL);
}

bool TerminationSignals::install()
{
    if (m_installed)
        return true;
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    struct sigaction action {};
    action.sa_handler = writeSignalToPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : kSignals)
        ::sigaction(signalNumber, &action, nullptr);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    m_installed = true;
    return true;
}

void TerminationSignals::readPipe()
{
    unsigned char buffer[16];
    ssize_t count = 0;
    while ((count = ::read(g_pipe[0], buffer, sizeof buffer)) > 0) {
        for (ssize_t index = 0; index < count; ++index)
            Q_EMIT received(buffer[index]);
    }
}

} // namespace zorvik
