#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace zorvik::test {

/// Context switches of Qt's worker threads (the raster engine's and the global
/// pool's) in this process so far. Large fills through a clip, a gradient or
/// an antialiased outline are split across them; a still frame hands them nothing.
inline qint64 workerThreadSwitches()
{
    qint64 total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks.filePath(task) + QStringLiteral("/comm"));
        if (!name.open(QIODevice::ReadOnly) || !name.readAll().startsWith("Thread (pooled)"))
            continue;
        QFile status(tasks.filePath(task) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:") || line.startsWith("nonvoluntary_ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

} // namespace zorvik::test
