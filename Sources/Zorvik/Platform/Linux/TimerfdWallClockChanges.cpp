#include "Platform/Linux/TimerfdWallClockChanges.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <ctime>
#include <sys/timerfd.h>
#include <unistd.h>

namespace zorvik {

namespace {

const char* const kZoneFile = "/etc/localtime";
const char* const kZoneFolder = "/etc";

} // namespace

WallClockChanges& WallClockChanges::shared()
{
    static TimerfdWallClockChanges* changes = new TimerfdWallClockChanges;
    return *changes;
}

TimerfdWallClockChanges::TimerfdWallClockChanges(QObject* parent) : WallClockChanges(parent)
{
    m_fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd >= 0) {
        m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { timerFired(); });
        arm();
    }
    // The zone file is usually a link that is replaced, which a watch on the
    // file does not see: the folder tells of it, and the zone counts as
    // changed when what the link names or the file's time differs.
    m_zone = new QFileSystemWatcher(this);
    m_zoneSignature = zoneSignature();
    connect(m_zone, &QFileSystemWatcher::fileChanged, this, [this] { zoneMayHaveChanged(); });
    connect(m_zone, &QFileSystemWatcher::directoryChanged, this, [this] { zoneMayHaveChanged(); });
    watchZone();
}

QString TimerfdWallClockChanges::zoneSignature()
{
    const QFileInfo zone { QString::fromLatin1(kZoneFile) };
    return zone.symLinkTarget() + QLatin1Char('|') + QString::number(zone.lastModified().toSecsSinceEpoch());
}

void TimerfdWallClockChanges::zoneMayHaveChanged()
{
    watchZone();
    const QString signature = zoneSignature();
    if (signature == m_zoneSignature)
        return;
    m_zoneSignature = signature;
    Q_EMIT changed();
}

TimerfdWallClockChanges::~TimerfdWallClockChanges()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TimerfdWallClockChanges::arm()
{
    // Far ahead: only the cancellation is wanted, never the expiry.
    itimerspec farAhead {};
    farAhead.it_value.tv_sec = std::time(nullptr) + 10L * 365 * 24 * 3600;
    ::timerfd_settime(m_fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &farAhead, nullptr);
}

void TimerfdWallClockChanges::timerFired()
{
    std::uint64_t expirations = 0;
    const ssize_t read = ::read(m_fd, &expirations, sizeof expirations);
    const bool cancelled = read < 0 && errno == ECANCELED;
    arm();
    if (cancelled)
        Q_EMIT changed();
}

void TimerfdWallClockChanges::watchZone()
{
    if (QFileInfo::exists(QLatin1String(kZoneFile)) && !m_zone->files().contains(QLatin1String(kZoneFile)))
        m_zone->addPath(QLatin1String(kZoneFile));
    if (!m_zone->directories().contains(QLatin1String(kZoneFolder)))
        m_zone->addPath(QLatin1String(kZoneFolder));
}

} // namespace zorvik
