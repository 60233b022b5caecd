#include "PanelEscapeRoute.h"

namespace zorvik {

PanelEscapeRoute::Action PanelEscapeRoute::route(const Situation& s)
{
    if (!s.isEscape || s.composing || s.popupOpen || s.inDialog)
        return Action::pass;
    if (s.recordingShortcut)
        return Action::cancelShortcutRecording;
    if (!s.inPanel || !s.panelVisible)
        return Action::pass;
    if (!s.preview && s.popoverOpen)
        return Action::closePopover;
    if (!s.preview && s.onDayPage && s.searchOpen)
        return Action::clearSearch;
    return Action::closePanel;
}

} // namespace zorvik
