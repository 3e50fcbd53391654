// Menus and buttons: the per-frame mouse sample with its click latch, the open menu, the channel
// count of the playing song, and the buttons' states and glows (in the button table). A press
// becomes at most one action; the latch holds until the button is up at a frame's end.
// Main thread only.
#include "reader/menus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "display/display_window.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "module/song_control.h"
#include "reader/composition.h"
#include "reader/note_bars.h"
#include "reader/page_text.h"

namespace reader {
namespace {

constexpr int QUIT_BUTTON = 1;
constexpr int CHARTS_BUTTON = 2;
constexpr int ARTICLES_BUTTON = 3;
constexpr int RULES_BUTTON = 4;
constexpr int HELP_BUTTON = 5;
constexpr int FIRST_SONG_BUTTON = 7;
constexpr int RULES_PAGE = 12;
constexpr int HELP_PAGE = 10;

constexpr int MOUSE_MAX_X = 789;  // keeps the whole 11 x 11 pointer on the frame
constexpr int MOUSE_MAX_Y = 589;
constexpr int GLOW_GAIN = 10;
constexpr int GLOW_FADE = 3;
constexpr int GLOW_MAX = 125;

// Menu geometry: two columns of rows 12 pixels apart; the hit zones are one pixel left of the
// drawn boxes and two short of their right edge.
constexpr int MENU_ROWS = 5;
constexpr int COLUMN_X[2] = {148, 402};
constexpr int ROW_WIDTH = 245;
constexpr int ROW_HEIGHT = 12;
constexpr int FIRST_ROW_Y = 60;
constexpr int SWITCH_ROW = 5;
constexpr int CLIP_LEFT = 146, CLIP_RIGHT = 649, CLIP_TOP = 40, CLIP_BOTTOM = 145;

// Entry shown at row 1..5 of each column of each menu; the right column's row 5 is the switch.
constexpr int MENU_ENTRIES[2][2][MENU_ROWS] = {
    {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 0}},
    {{11, 13, 14, 15, 16}, {17, 18, 19, 20, 0}},
};
constexpr const char* SWITCH_LABELS[2] = {"> Articles Menu", "> Charts Menu"};

struct MenuState {
    int mouseX = 0;
    int mouseY = 0;
    int mouseDown = 0;
    int clickLatch = 0;
    int activeMenu = ARTICLES_MENU;
};
MenuState menu;

int skinIndex() {
    return gfx::activeSkin() == 1 ? 0 : 1;
}

bool insideButton(int i) {
    const gfx::ButtonTable& t = gfx::buttonTable();
    const int s = skinIndex();
    return t.x[s][i] < menu.mouseX && menu.mouseX < t.x[s][i] + t.w[s][i] &&
           t.y[s][i] < menu.mouseY && menu.mouseY < t.y[s][i] + t.h[s][i];
}

bool pressPending() {
    return menu.mouseDown == 1 && menu.clickLatch != 1;
}

void clearSelected() {
    auto& selected = content::sectionTable().selected;
    selected.fill(0);
}

// Buttons 1..5: quit, the two menus, Rules and Help; the group shares one active button.
void handlePageButtons() {
    int* state = gfx::buttonTable().state;
    for (int i = QUIT_BUTTON; i <= HELP_BUTTON; ++i) {
        if (!pressPending() || state[i] != 0 || !insideButton(i)) continue;
        menu.clickLatch = 1;
        for (int j = QUIT_BUTTON; j <= HELP_BUTTON; ++j) state[j] = 0;
        state[i] = 1;
        if (i == QUIT_BUTTON) content::shellState().quitRequested = 1;
        if (i == CHARTS_BUTTON) menu.activeMenu = CHARTS_MENU;
        if (i == ARTICLES_BUTTON) menu.activeMenu = ARTICLES_MENU;
        if (i == RULES_BUTTON || i == HELP_BUTTON) {
            openPage(i == RULES_BUTTON ? RULES_PAGE : HELP_PAGE);
            clearSelected();
        }
    }
}

// Button 6 stops the music, and pressed again starts the current song from its beginning.
void handleMuteButton() {
    int* state = gfx::buttonTable().state;
    if (pressPending() && state[MUTE_BUTTON] == 0 && insideButton(MUTE_BUTTON)) {
        menu.clickLatch = 1;
        XmStop();
        state[MUTE_BUTTON] = 1;
    }
    if (pressPending() && state[MUTE_BUTTON] == 1 && insideButton(MUTE_BUTTON)) {
        menu.clickLatch = 1;
        XmPlay();
        state[MUTE_BUTTON] = 0;
    }
}

// Buttons 7..10 play songs 1..4, also when the music was stopped.
void handleSongButtons() {
    int* state = gfx::buttonTable().state;
    for (int i = FIRST_SONG_BUTTON; i <= gfx::BUTTON_COUNT; ++i) {
        if (!pressPending() || state[i] != 0 || !insideButton(i)) continue;
        menu.clickLatch = 1;
        for (int j = FIRST_SONG_BUTTON; j <= gfx::BUTTON_COUNT; ++j) state[j] = 0;
        state[MUTE_BUTTON] = 0;
        state[i] = 1;
        const int song = i - FIRST_SONG_BUTTON + 1;
        selectTickerSong(song);
        setChannelCount(PlayModuleSong(song));
    }
}

// The entry at (column, row) of the open menu, 0 for the switch row.
int entryAt(int column, int row) {
    return menuEntryAt(menu.activeMenu, column, row);
}

bool insideZone(int column, int top, int bottom) {
    const int left = COLUMN_X[column] - 2;
    return left < menu.mouseX && menu.mouseX < left + ROW_WIDTH && top < menu.mouseY &&
           menu.mouseY < bottom;
}

void openEntry(int entry) {
    content::SectionTable& sections = content::sectionTable();
    if (sections.enabled[entry] != 1 || sections.selected[entry] != 0) return;
    clearSelected();
    sections.selected[entry] = 1;
    int* state = gfx::buttonTable().state;
    state[RULES_BUTTON] = state[HELP_BUTTON] = 0;
    openPage(entry);
}

void drawRowBoxes(int column) {
    const int x0 = COLUMN_X[column];
    const auto& selected = content::sectionTable().selected;
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int c = 61 + ROW_HEIGHT * (row - 1);
        const bool hovered = menu.clickLatch == 0 && x0 < menu.mouseX &&
                             menu.mouseX < x0 + ROW_WIDTH && c < menu.mouseY &&
                             menu.mouseY < c + 10;
        if (hovered) {
            gfx::setPointerShape(2);
            gfx::BlendBox(x0, c, ROW_WIDTH, 10, 125, 100, 100, 132);
        } else {
            gfx::BlendBox(x0, c, ROW_WIDTH, 10, 60, 100, 100, 100);
        }
    }
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int entry = entryAt(column, row);
        const int slot = entry == 0 ? content::SWITCH_SLOT : entry;
        if (selected[slot] == 1)
            gfx::BlendBox(x0, FIRST_ROW_Y + ROW_HEIGHT * (row - 1), ROW_WIDTH, 10, 90, 200, 100,
                          100);
    }
}

void drawColumn(int column) {
    const int x0 = COLUMN_X[column];
    const content::SectionTable& sections = content::sectionTable();
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int entry = entryAt(column, row);
        const int y = FIRST_ROW_Y + ROW_HEIGHT * (row - 1);
        if (entry != 0 && sections.enabled[entry] == 1)
            drawString(sections.title[entry], x0, y, CLIP_LEFT, CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM,
                       1, 2);
    }
    if (column == 1)
        drawString(SWITCH_LABELS[menu.activeMenu - 1], x0, FIRST_ROW_Y + ROW_HEIGHT * 4, CLIP_LEFT,
                   CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM, 1, 1);
    drawRowBoxes(column);
}

}  // namespace

int menuEntryAt(int menuNumber, int column, int row) {
    return MENU_ENTRIES[menuNumber - 1][column][row - 1];
}

int mouseX() {
    return menu.mouseX;
}
int mouseY() {
    return menu.mouseY;
}
int mouseDown() {
    return menu.mouseDown;
}
int clickLatch() {
    return menu.clickLatch;
}
int activeMenu() {
    return menu.activeMenu;
}
int buttonState(int button) {
    return gfx::buttonTable().state[button];
}
int buttonGlow(int button) {
    return gfx::buttonTable().glow[button];
}
void resetMenus() {
    menu = MenuState{};
}

void sampleMouse() {
    // A tap's press and release can both fall between two samples: it is still one press. A
    // release since the last sample frees the latch even when the button is down again.
    const int32_t events = display::TakeLeftButtonEvents();
    const int32_t held = display::GetLeftButton();
    if ((held == 0 || (events & display::LEFT_RELEASED)) && menu.clickLatch == 1)
        menu.clickLatch = 0;
    menu.mouseX = display::GetMouseX();
    menu.mouseY = display::GetMouseY();
    menu.mouseDown = held == 1 || (events & display::LEFT_PRESSED) ? 1 : 0;
    menu.mouseX = std::clamp(menu.mouseX, 1, MOUSE_MAX_X);
    menu.mouseY = std::clamp(menu.mouseY, 1, MOUSE_MAX_Y);
}

void handleButtonClicks() {
    handlePageButtons();
    handleMuteButton();
    handleSongButtons();
    int* state = gfx::buttonTable().state;
    if (menu.activeMenu == CHARTS_MENU) state[CHARTS_BUTTON] = 1;
    if (menu.activeMenu == ARTICLES_MENU) state[ARTICLES_BUTTON] = 1;
}

void handleMenuClicks() {
    if (!pressPending()) return;
    menu.clickLatch = 1;
    // Every test reads the same sample: a page opened on the way does not move the pointer.
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int top = FIRST_ROW_Y + ROW_HEIGHT * (row - 1);
        if (insideZone(0, top, top + ROW_HEIGHT)) openEntry(entryAt(0, row));
    }
    for (int row = 1; row < SWITCH_ROW; ++row) {
        const int top = FIRST_ROW_Y + ROW_HEIGHT * (row - 1);
        if (insideZone(1, top, top + ROW_HEIGHT)) openEntry(entryAt(1, row));
    }
    if (insideZone(1, 104, 120)) {
        int* state = gfx::buttonTable().state;
        state[CHARTS_BUTTON] = state[ARTICLES_BUTTON] = 0;
        menu.activeMenu = menu.activeMenu == CHARTS_MENU ? ARTICLES_MENU : CHARTS_MENU;
    }
}

void drawButtons() {
    gfx::setPointerShape(1);
    gfx::ButtonTable& t = gfx::buttonTable();
    const int s = skinIndex();
    const bool first = s == 0;
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) {
        t.glow[i] = std::max(t.glow[i] - GLOW_FADE, 0);
        const int x = t.x[s][i], y = t.y[s][i], w = t.w[s][i], h = t.h[s][i];
        if (t.state[i] == 1) {
            if (first)
                gfx::BlendBox(x, y, w, h, 125, 125, 70, 20);
            else
                gfx::BlendBox(x, y, w, h, 95, 100, 150, 250);
            continue;
        }
        if (first)
            gfx::BlendBox(x, y, w, h, t.glow[i], 30, 50, 125);
        else
            gfx::BlendBox(x, y, w, h, t.glow[i], 50, 100, 250);
        if (insideButton(i)) {
            gfx::setPointerShape(2);
            if (menu.clickLatch == 0) t.glow[i] = std::min(t.glow[i] + GLOW_GAIN, GLOW_MAX);
        }
    }
}

void drawMenu() {
    const std::string& title = content::sectionTable().issueTitle;
    const int x = static_cast<int>(std::lround(404 - (title.size() * 9) / 2.0));
    drawString(title, x, 42, CLIP_LEFT, CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM, 1, 25);
    drawColumn(0);
    drawColumn(1);
    drawRule(57, 144, 507, 8);
    drawRule(122, 144, 507, 8);
}

void openPage(int page) {
    closePageWipe();
    decodePage(page);
    openPageWipe();
}

}  // namespace reader
