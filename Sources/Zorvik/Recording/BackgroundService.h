#pragma once

namespace zorvik {

/// A service that start-up starts and shut-down stops (the timeline recaps,
/// the morning note, appshots).
class BackgroundService {
public:
    virtual ~BackgroundService() = default;
    virtual bool isStarted() const = 0;
    /// The recaps: marks started, schedules the next period boundary and refreshes.
    virtual void start() = 0;
    virtual void stop() = 0;
};

} // namespace zorvik
