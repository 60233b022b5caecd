#pragma once

namespace zorvik {

/// What the settings change of the recap service: the period length and the
/// automatic model recaps.
class SettingsRecapControl {
public:
    virtual ~SettingsRecapControl() = default;
    virtual int intervalMinutes() const = 0;
    virtual bool automaticAISummariesEnabled() const = 0;
    /// Normalised by the service; written under "timelineSummaryIntervalMinutes".
    virtual void setInterval(int minutes) = 0;
    /// Written under "automaticAISummariesEnabled".
    virtual void setAutomaticAIEnabled(bool enabled) = 0;
};

} // namespace zorvik
