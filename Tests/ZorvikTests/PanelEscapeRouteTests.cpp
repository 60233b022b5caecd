// What Escape does, in order: composition, shortcut recording, popovers, search, panel.

#include "Panel/PanelEscapeRoute.h"

#include <gtest/gtest.h>

using namespace zorvik;
using Action = PanelEscapeRoute::Action;

TEST(PanelEscapeRoute, EachLayerTakesEscapeBeforeThePanelCloses)
{
    PanelEscapeRoute::Situation open;
    open.inPanel = true;
    open.panelVisible = true;
    open.onDayPage = true;

    struct Case {
        const char* name;
        std::function<void(PanelEscapeRoute::Situation&)> change;
        Action expected;
    };
    const Case cases[] = {
        { "another key", [](auto& s) { s.isEscape = false; }, Action::pass },
        { "input method composing keeps it", [](auto& s) { s.composing = true; s.searchOpen = true; }, Action::pass },
        { "an open drop-down or menu closes alone", [](auto& s) { s.popupOpen = true; s.searchOpen = true; },
          Action::pass },
        { "shortcut recording first", [](auto& s) { s.recordingShortcut = true; s.popoverOpen = true; },
          Action::cancelShortcutRecording },
        { "then a popover", [](auto& s) { s.popoverOpen = true; s.searchOpen = true; }, Action::closePopover },
        { "then the search", [](auto& s) { s.searchOpen = true; }, Action::clearSearch },
        { "search on the chat page is not the day's", [](auto& s) { s.onDayPage = false; s.searchOpen = true; },
          Action::closePanel },
        { "nothing open: the panel closes", [](auto&) {}, Action::closePanel },
        { "preview has no popovers or search", [](auto& s) { s.preview = true; s.popoverOpen = true; s.searchOpen = true; },
          Action::closePanel },
        { "another window of the app", [](auto& s) { s.inPanel = false; s.searchOpen = true; }, Action::pass },
        { "a dialog over the panel closes alone", [](auto& s) { s.inDialog = true; s.recordingShortcut = true; },
          Action::pass },
        { "panel hidden", [](auto& s) { s.panelVisible = false; }, Action::pass },
    };
    for (const Case& c : cases) {
        PanelEscapeRoute::Situation situation = open;
        c.change(situation);
        EXPECT_EQ(PanelEscapeRoute::route(situation), c.expected) << c.name;
    }
}
