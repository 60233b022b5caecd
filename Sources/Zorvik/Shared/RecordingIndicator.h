#pragma once

namespace zorvik {

/// What the status item's icon tells about recording.
enum class RecordingIndicator {
    recording,
    paused,
    unavailable,
};

} // namespace zorvik
