// What a press on the reader screen does: a button's action, or the opening of a menu entry's page.
// Each frame's press becomes at most one action (see mouse.h). Main thread only.
#pragma once

namespace reader {

// A press on one of the ten buttons, at most one action per press: quit, a menu, Rules, Help,
// music off and on, or one of the four songs. Ends with the open menu's button lit.
void handleButtonClicks();

// A press on a menu row: opens that entry's page when it is enabled and not shown, or switches
// menus on the switch row. Every press is latched, hit or not.
void handleMenuClicks();

}  // namespace reader
