#include "CompactChatMessage.h"

#include "Graphemes.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

ChatReplyTiming ChatReplyTiming::of(const QString& text)
{
    return ChatReplyTiming { Graphemes::count(text) };
}

double ChatReplyTiming::duration() const
{
    const double pace = double(characterCount) / charactersPerSecond;
    return pace >= minimumDuration ? std::min(pace, maximumDuration) : minimumDuration;
}

qsizetype ChatReplyTiming::visibleCharacters(double elapsed) const
{
    const double raw = std::ceil(double(characterCount) * elapsed / duration());
    if (!(raw > 0))
        return 0;
    return raw >= double(characterCount) ? characterCount : qsizetype(raw);
}

} // namespace zorvik
