#include "ActivityRecording.h"

#include "UnavailableActivityRecorder.h"

namespace zorvik {

std::unique_ptr<ActivityRecording> ActivityRecording::makeDefault(const CapturePolicy& policy)
{
    // No native recorder is part of this build yet.
    return std::make_unique<UnavailableActivityRecorder>(policy);
}

} // namespace zorvik
