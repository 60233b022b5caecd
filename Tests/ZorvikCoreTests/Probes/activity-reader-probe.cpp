// Opens an activity store read-only and keeps reading one day from it until
// the day holds the expected number of events. Prints "ready" once open, then
// "seen <events> reads <reads>" when done; any store error is printed as
// "error <case> <operation> <code>" and ends the program with status 2.
// Arguments: database path, expected event count, an instant inside the day.
#include "ActivityStore.h"
#include "DayCalendar.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 64;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const qsizetype expected = QString::fromLatin1(argv[2]).toLongLong();
    const double day = QString::fromLatin1(argv[3]).toDouble();
    const zorvik::DayCalendar calendar("Europe/Berlin");
    try {
        zorvik::ActivityStore store(QUrl::fromLocalFile(path), zorvik::ActivityStore::AccessMode::readOnly);
        std::printf("ready\n");
        std::fflush(stdout);
        QDeadlineTimer deadline(20000);
        qsizetype seen = 0;
        long reads = 0;
        while (!deadline.hasExpired()) {
            seen = store.dayHistory(day, calendar, 1000).events.size();
            ++reads;
            if (seen >= expected)
                break;
        }
        std::printf("seen %lld reads %ld\n", static_cast<long long>(seen), reads);
        return seen >= expected ? 0 : 1;
    } catch (const zorvik::ActivityStoreError& error) {
        std::printf("error %d %s %d\n", int(error.errorCase()), error.operation().toUtf8().constData(), error.code());
        return 2;
    }
}
