// The menus' record: the open menu, the ten buttons' states and hover glows and the selected menu
// entry; its drawing, and the hit tests of buttons and menu rows against the mouse sample. What a
// press does is in clicks.h, which changes the record only through the operations here. Main
// thread only.
#pragma once

namespace reader {

constexpr int CHARTS_MENU = 1;
constexpr int ARTICLES_MENU = 2;

constexpr int QUIT_BUTTON = 1;
constexpr int CHARTS_BUTTON = 2;
constexpr int ARTICLES_BUTTON = 3;
constexpr int RULES_BUTTON = 4;
constexpr int HELP_BUTTON = 5;
constexpr int MUTE_BUTTON = 6;  // state 1 exactly while the music is stopped
constexpr int FIRST_SONG_BUTTON = 7;

constexpr int MENU_ROWS = 5;
constexpr int SWITCH_ROW = 5;  // the right column's last row switches menus

// The entry menu (CHARTS_MENU or ARTICLES_MENU) lists at column 0..1, row 1..5; 0 for the
// switch row.
int menuEntryAt(int menu, int column, int row);

// The open menu: CHARTS_MENU or ARTICLES_MENU.
int activeMenu();

// State of button 1..10: 1 active, 0 not; and its hover glow, 0..125.
int buttonState(int button);
int buttonGlow(int button);

// 1 when entry 1..20 is the page on show that the menu marks, or, for the switch row's slot,
// never; 0 otherwise.
int entrySelected(int entry);

// Back to the start values: the articles menu open, ARTICLES and MUSIC 1 active, no glow, the
// first page's entry marked.
void resetMenus();

// Button 1..5 becomes the one active button of its group.
void selectPageButton(int button);
// The mute button stopped (1) or not (0).
void setMuteButton(int state);
// Song button 7..10 becomes the one active button of its group, and the mute button lets go.
void selectSongButton(int button);
// The open menu's button lights: what a frame's button handling ends with.
void lightActiveMenuButton();

// Opens menu CHARTS_MENU or ARTICLES_MENU; switchMenu opens the other one and darkens both menu
// buttons until lightActiveMenuButton.
void showMenu(int menu);
void switchMenu();

// Marks entry 1..20 as the page on show and lets RULES and HELP go; false, changing nothing, when
// the entry is disabled or marked already.
bool selectEntry(int entry);
// No entry marked: a page of a button is on show.
void clearSelection();

// Whether the mouse sample lies on button 1..10 under the active skin, on row 1..5 of menu column
// 0..1 (the hit zones are one pixel left of the drawn boxes and two short of their right edge), or
// on the switch row's zone.
bool pointerOnButton(int button);
bool pointerInRow(int column, int row);
bool pointerOnSwitch();

// The buttons' selection and hover boxes, and the menu: title, entries, row boxes and rules.
// drawButtons starts each frame's pointer shape at normal, moves each glow a frame on, and both
// set the pointer to hover over a target.
void drawButtons();
void drawMenu();

// A glow of button 1..10 as the hover would have left it, for pictures and benchmarks that start
// mid-hover.
void setButtonGlow(int button, int glow);

}  // namespace reader
