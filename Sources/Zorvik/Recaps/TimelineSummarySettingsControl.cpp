#include "TimelineSummarySettingsControl.h"

#include "Recaps/TimelineSummaryService.h"

namespace zorvik {

TimelineSummarySettingsControl::TimelineSummarySettingsControl(TimelineSummaryService& service)
    : m_service(&service)
{
}

int TimelineSummarySettingsControl::intervalMinutes() const
{
    return m_service ? int(m_service->intervalMinutes()) : 30;
}

bool TimelineSummarySettingsControl::automaticAISummariesEnabled() const
{
    return !m_service || m_service->automaticAISummariesEnabled();
}

void TimelineSummarySettingsControl::setInterval(int minutes)
{
    if (m_service)
        m_service->setInterval(minutes);
}

void TimelineSummarySettingsControl::setAutomaticAIEnabled(bool enabled)
{
    if (m_service)
        m_service->setAutomaticAIEnabled(enabled);
}

} // namespace zorvik
