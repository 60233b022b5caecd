// Writes records into a diagnostic log folder, for tests that run several
// writers at once: diagnostics-probe <folder> <tag> <count> <maxFileBytes>.
// Record i carries the count tag * 1000000 + i. Exits 0 when every write succeeded.
#include "DiagnosticLog.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: diagnostics-probe <folder> <tag> <count> <maxFileBytes>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const qint64 tag = QByteArray(argv[2]).toLongLong();
    const qint64 count = QByteArray(argv[3]).toLongLong();
    const qint64 maxFileBytes = QByteArray(argv[4]).toLongLong();
    zorvik::DiagnosticLog log(folder, maxFileBytes, 4, 7, false);
    const QUuid id = QUuid::createUuid();
    for (qint64 i = 0; i < count; ++i) {
        log.record(zorvik::DiagnosticOperations::at(int(i % zorvik::DiagnosticOperations::kCount)),
                   zorvik::DiagnosticOutcome::succeeded, id, i, tag * 1000000 + i, i % 2 == 0);
    }
    try {
        log.flush();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
