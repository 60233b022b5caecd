#pragma once

#include "Platform/WallClockChanges.h"

#include <QString>

class QFileSystemWatcher;
class QSocketNotifier;

namespace zorvik {

/// Wall-clock changes on Linux: a real-time timerfd armed far ahead with
/// TFD_TIMER_CANCEL_ON_SET is cancelled by the kernel whenever the clock is
/// set and on every resume from sleep; the zone file /etc/localtime (usually
/// a link that is replaced) is watched for the time zone.
class TimerfdWallClockChanges final : public WallClockChanges {
    Q_OBJECT
public:
    explicit TimerfdWallClockChanges(QObject* parent = nullptr);
    ~TimerfdWallClockChanges() override;

private:
    void arm();
    void timerFired();
    void watchZone();
    void zoneMayHaveChanged();
    static QString zoneSignature();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QFileSystemWatcher* m_zone = nullptr;
    QString m_zoneSignature;
};

} // namespace zorvik
