#include "TimelineSummaryServiceSource.h"

#include "Recaps/TimelineSummaryService.h"

#include "CancellationError.h"

namespace zorvik {

TimelineSummaryServiceSource::TimelineSummaryServiceSource(TimelineSummaryService& service, QObject* parent)
    : TimelineSummarySource(parent)
    , m_service(&service)
{
    connect(&service, &TimelineSummaryService::didChange, this, &TimelineSummarySource::didChange);
}

bool TimelineSummaryServiceSource::isReady() const { return m_service && m_service->modelIsReady(); }

int TimelineSummaryServiceSource::intervalMinutes() const
{
    return m_service ? int(m_service->intervalMinutes()) : 30;
}

std::pair<qint64, qint64> TimelineSummaryServiceSource::progress() const
{
    if (!m_service)
        return { 0, 0 };
    const TimelineSummaryService::Progress progress = m_service->progress();
    return { progress.finished, progress.total };
}

void TimelineSummaryServiceSource::timeline(Instant day, CancellationToken token,
                                            std::function<void(AsyncResult<Day>)> completion)
{
    if (!m_service) {
        completion(AsyncResult<Day>::failure(std::make_exception_ptr(CancellationError())));
        return;
    }
    m_service->timeline(
        day,
        [completion = std::move(completion)](AsyncResult<TimelineDaySnapshot> result) {
            if (!result.succeeded()) {
                completion(AsyncResult<Day>::failure(result.error()));
                return;
            }
            const TimelineDaySnapshot& snapshot = result.value();
            Day loaded;
            loaded.summaries = snapshot.summaries;
            loaded.hourlyEventCounts = snapshot.hourlyEventCounts;
            loaded.captureCoverage = snapshot.captureCoverage;
            completion(AsyncResult<Day>::success(std::move(loaded)));
        },
        token);
}

} // namespace zorvik
