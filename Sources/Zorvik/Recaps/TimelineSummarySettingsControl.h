#pragma once

#include "Recaps/SettingsRecapControl.h"

#include <QPointer>

namespace zorvik {

class TimelineSummaryService;

/// The settings page's recap rows over the recap service.
class TimelineSummarySettingsControl final : public SettingsRecapControl {
public:
    explicit TimelineSummarySettingsControl(TimelineSummaryService& service);

    int intervalMinutes() const override;
    bool automaticAISummariesEnabled() const override;
    void setInterval(int minutes) override;
    void setAutomaticAIEnabled(bool enabled) override;

private:
    QPointer<TimelineSummaryService> m_service;
};

} // namespace zorvik
