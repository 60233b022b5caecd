#pragma once

#include "Recaps/TimelineSummarySource.h"

#include <QPointer>

namespace zorvik {

class TimelineSummaryService;

/// The live-day screen's view of the recap service.
class TimelineSummaryServiceSource final : public TimelineSummarySource {
    Q_OBJECT
public:
    explicit TimelineSummaryServiceSource(TimelineSummaryService& service, QObject* parent = nullptr);

    bool isReady() const override;
    int intervalMinutes() const override;
    std::pair<qint64, qint64> progress() const override;
    void timeline(Instant day, CancellationToken token, std::function<void(AsyncResult<Day>)> completion) override;

private:
    QPointer<TimelineSummaryService> m_service;
};

} // namespace zorvik
