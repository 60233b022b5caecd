#include "UnavailableActivityRecorder.h"

#include "RecorderError.h"

namespace zorvik {

void UnavailableActivityRecorder::start() { throw RecorderError(RecorderError::Case::permissionsRequired); }

} // namespace zorvik
