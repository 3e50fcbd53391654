// The mouse sample with its click latch, the two-column menu, the ten buttons and the opening of
// pages. Main thread only.
#pragma once

namespace reader {

constexpr int CHARTS_MENU = 1;
constexpr int ARTICLES_MENU = 2;
constexpr int MUTE_BUTTON = 6;  // state 1 exactly while the music is stopped

// The entry menu (CHARTS_MENU or ARTICLES_MENU) lists at column 0..1, row 1..5; 0 for the
// switch row (the right column's row 5).
int menuEntryAt(int menu, int column, int row);

// The pointer position (1..789, 1..589) and left button (1 down) sampled at the end of the
// previous reader frame; (0, 0) and up before the first sample.
int mouseX();
int mouseY();
int mouseDown();

// 1 from the frame a press was consumed until the first frame end with the button up.
int clickLatch();

// The open menu: CHARTS_MENU or ARTICLES_MENU.
int activeMenu();

// State of button 1..10: 1 active, 0 not; and its hover glow, 0..125.
int buttonState(int button);
int buttonGlow(int button);

// Back to the start values: nothing sampled, no latch, the articles menu open.
void resetMenus();

// End of every reader frame: releases the latch once the button is up or was let go since the
// last sample, then samples position (limited to 1..789, 1..589) and button, which counts as
// down when it is down now or was pressed since the last sample.
void sampleMouse();

// A press on one of the ten buttons, at most one action per press: quit, a menu, Rules, Help,
// music off and on, or one of the four songs.
void handleButtonClicks();

// A press on a menu row: opens that entry's page when it is enabled and not shown, or switches
// menus on the switch row. Every press is latched, hit or not.
void handleMenuClicks();

// The buttons' selection and hover boxes, and the menu: title, entries, row boxes and rules.
// drawButtons starts each frame's pointer shape at normal; both set it to hover over a target.
void drawButtons();
void drawMenu();

// The closing wipe, the decode of page (1..20) and the opening wipe that uncovers it.
void openPage(int page);

}  // namespace reader
