// The reader's press handling: turns the pending press into one action on the menus' record, the
// music, the ticker or the page on show. Main thread only.
#include "reader/clicks.h"

#include "content/shell_state.h"
#include "gfx/image_tables.h"
#include "module/song_control.h"
#include "reader/composition.h"
#include "reader/menus.h"
#include "reader/mouse.h"
#include "reader/note_bars.h"

namespace reader {
namespace {

constexpr int RULES_PAGE = 12;
constexpr int HELP_PAGE = 10;

// A button of the given state under a pending press: the press is taken.
bool takePressOn(int button, int state) {
    if (!pressPending() || buttonState(button) != state || !pointerOnButton(button)) return false;
    latchClick();
    return true;
}

// Buttons 1..5: quit, the two menus, Rules and Help; the group shares one active button.
void handlePageButtons() {
    for (int i = QUIT_BUTTON; i <= HELP_BUTTON; ++i) {
        if (!takePressOn(i, 0)) continue;
        selectPageButton(i);
        if (i == QUIT_BUTTON) content::shellState().quitRequested = 1;
        if (i == CHARTS_BUTTON) showMenu(CHARTS_MENU);
        if (i == ARTICLES_BUTTON) showMenu(ARTICLES_MENU);
        if (i == RULES_BUTTON || i == HELP_BUTTON) {
            openPage(i == RULES_BUTTON ? RULES_PAGE : HELP_PAGE);
            clearSelection();
        }
    }
}

// Button 6 stops the music, and pressed again starts the current song from its beginning.
void handleMuteButton() {
    if (takePressOn(MUTE_BUTTON, 0)) {
        XmStop();
        setMuteButton(1);
    }
    if (takePressOn(MUTE_BUTTON, 1)) {
        XmPlay();
        setMuteButton(0);
    }
}

// Buttons 7..10 play songs 1..4, also when the music was stopped.
void handleSongButtons() {
    for (int i = FIRST_SONG_BUTTON; i <= gfx::BUTTON_COUNT; ++i) {
        if (!takePressOn(i, 0)) continue;
        selectSongButton(i);
        const int song = i - FIRST_SONG_BUTTON + 1;
        selectTickerSong(song);
        setChannelCount(PlayModuleSong(song));
    }
}

void openEntry(int entry) {
    if (selectEntry(entry)) openPage(entry);
}

}  // namespace

void handleButtonClicks() {
    handlePageButtons();
    handleMuteButton();
    handleSongButtons();
    lightActiveMenuButton();
}

void handleMenuClicks() {
    if (!pressPending()) return;
    latchClick();
    // Every test reads the same sample: a page opened on the way does not move the pointer.
    for (int row = 1; row <= MENU_ROWS; ++row)
        if (pointerInRow(0, row)) openEntry(menuEntryAt(activeMenu(), 0, row));
    for (int row = 1; row < SWITCH_ROW; ++row)
        if (pointerInRow(1, row)) openEntry(menuEntryAt(activeMenu(), 1, row));
    if (pointerOnSwitch()) switchMenu();
}

}  // namespace reader
