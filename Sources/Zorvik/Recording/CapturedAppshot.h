#pragma once

#include "ActivityEvent.h"

#include <QByteArray>
#include <QImage>

#include <optional>

namespace zorvik {

/// One captured appshot before it is stored: the event, its JPEG bytes and the
/// picture they were encoded from (for the toast's thumbnail).
struct CapturedAppshot {
    ActivityEvent event;
    std::optional<QByteArray> image;
    std::optional<QImage> preview;
};

} // namespace zorvik
