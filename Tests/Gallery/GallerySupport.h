#pragma once

#include "Clock.h"
#include "DiagnosticLog.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <functional>

namespace zorvik::gallery {

/// The diagnostic log the gallery's services write to, in a folder of its own.
inline DiagnosticLog& log()
{
    static QTemporaryDir folder;
    static DiagnosticLog log(folder.filePath(QStringLiteral("log")), DiagnosticLog::kDefaultMaxFileBytes,
                             DiagnosticLog::kDefaultMaxFiles, DiagnosticLog::kDefaultRetentionDays, nullptr,
                             Clock::system());
    return log;
}

/// Runs the event loop until `done` holds, for at most five seconds.
inline void waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace zorvik::gallery
