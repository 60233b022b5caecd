#include "ActivityRecordingControl.h"

#include "ActivityService.h"

#include "DiagnosticLog.h"

namespace zorvik {

ActivityRecordingControl::ActivityRecordingControl(const RecordingSetup& setup)
    : m_service(std::make_unique<ActivityService>(setup.preview, setup.defaults, std::nullopt,
                                                  setup.diagnostics ? *setup.diagnostics : DiagnosticLog::shared(),
                                                  setup.allowsBackgroundWork))
{
}

ActivityRecordingControl::~ActivityRecordingControl() = default;

bool ActivityRecordingControl::isPreview() const
{
    return m_service->isPreview();
}

void ActivityRecordingControl::refreshPermissions()
{
    m_service->refreshPermissions();
}

void ActivityRecordingControl::shutdown()
{
    m_service->shutdown();
}

} // namespace zorvik
