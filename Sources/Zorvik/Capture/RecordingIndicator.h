#pragma once

namespace zorvik {

/// What the status item's icon shows of recording.
enum class RecordingIndicator { recording, paused, unavailable };

} // namespace zorvik
