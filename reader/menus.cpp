// The menus' record and its drawing: the open menu, the buttons' states and glows, and the marked
// menu entry, each changed only here, by the operations clicks.cpp calls and by the glows' own
// rise and fall as the buttons are drawn. Main thread only.
#include "reader/menus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "content/content_store.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "reader/font_tables.h"
#include "reader/mouse.h"
#include "reader/page_text.h"
#include "reader/skin_geometry.h"

namespace reader {
namespace {

constexpr int GLOW_GAIN = 10;
constexpr int GLOW_FADE = 3;
constexpr int GLOW_MAX = 125;

// Menu geometry: two columns of rows 12 pixels apart. A row's text and its selection mark start on
// the row's top line, its plain and hover boxes one pixel lower. The switch zone reaches from the
// fourth row's last pixels to below the fifth.
constexpr int COLUMN_X[2] = {148, 402};
constexpr int ROW_WIDTH = 245;
constexpr int ROW_HEIGHT = 12;
constexpr int ROW_BOX_HEIGHT = 10;
constexpr int FIRST_ROW_Y = 60;
constexpr int ROW_BOX_DROP = 1;
constexpr int ZONE_SHIFT = 2;  // hit zones start this far left of the drawn boxes
constexpr int SWITCH_ZONE_TOP = 104, SWITCH_ZONE_BOTTOM = 120;
constexpr int CLIP_LEFT = 146, CLIP_RIGHT = 649, CLIP_TOP = 40, CLIP_BOTTOM = 145;

// The issue's title, centred on x 404 above the menu, and the animated rules above and below it.
constexpr int TITLE_CENTRE_X = 404;
constexpr int TITLE_Y = 42;
constexpr int RULE_ABOVE_Y = 57, RULE_BELOW_Y = 122;
constexpr int MENU_RULE_X = 144, MENU_RULE_LENGTH = 507;

// Face and colour of the title, the entries and the switch row's label.
constexpr int MENU_FACE = 1;
constexpr int TITLE_COLOUR = 25, ENTRY_COLOUR = 2, SWITCH_COLOUR = 1;

// Row boxes: alpha and colour of a plain, a hovered and a marked row.
constexpr BoxColour PLAIN_ROW = {60, 100, 100, 100};
constexpr BoxColour HOVERED_ROW = {125, 100, 100, 132};
constexpr BoxColour MARKED_ROW = {90, 200, 100, 100};

// Entry shown at row 1..5 of each column of each menu; the right column's row 5 is the switch.
constexpr int MENU_ENTRIES[2][2][MENU_ROWS] = {
    {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 0}},
    {{11, 13, 14, 15, 16}, {17, 18, 19, 20, 0}},
};
constexpr const char* SWITCH_LABELS[2] = {"> Articles Menu", "> Charts Menu"};

struct MenuState {
    int activeMenu = ARTICLES_MENU;
    std::array<int, gfx::BUTTON_COUNT + 1> buttonState{};
    std::array<int, gfx::BUTTON_COUNT + 1> buttonGlow{};
    std::array<int, content::SWITCH_SLOT + 1> selected{};  // entries 1..20 and the switch slot
};
MenuState menu;

MenuState startingMenus() {
    MenuState m;
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) {
        m.buttonState[i] = gfx::initialButtonState(i);
        m.buttonGlow[i] = gfx::initialButtonGlow(i);
    }
    m.selected[content::FIRST_PAGE] = 1;
    return m;
}

void blend(int x, int y, int w, int h, const BoxColour& c) {
    gfx::BlendBox(x, y, w, h, c.alpha, c.red, c.green, c.blue);
}

int rowTop(int row) { return FIRST_ROW_Y + ROW_HEIGHT * (row - 1); }

// The entry at (column, row) of the open menu, 0 for the switch row.
int entryAt(int column, int row) { return menuEntryAt(menu.activeMenu, column, row); }

bool insideZone(int column, int top, int bottom) {
    const int left = COLUMN_X[column] - ZONE_SHIFT;
    const int x = mouseX(), y = mouseY();
    return left < x && x < left + ROW_WIDTH && top < y && y < bottom;
}

void drawRowBoxes(int column) {
    const int x0 = COLUMN_X[column];
    const int x = mouseX(), y = mouseY();
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int top = rowTop(row) + ROW_BOX_DROP;
        const bool hovered = clickLatch() == 0 && x0 < x && x < x0 + ROW_WIDTH && top < y &&
                             y < top + ROW_BOX_HEIGHT;
        if (hovered) gfx::setPointerShape(2);
        blend(x0, top, ROW_WIDTH, ROW_BOX_HEIGHT, hovered ? HOVERED_ROW : PLAIN_ROW);
    }
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int entry = entryAt(column, row);
        const int slot = entry == 0 ? content::SWITCH_SLOT : entry;
        if (menu.selected[slot] == 1) blend(x0, rowTop(row), ROW_WIDTH, ROW_BOX_HEIGHT, MARKED_ROW);
    }
}

void drawColumn(int column) {
    const int x0 = COLUMN_X[column];
    const content::SectionTable& sections = content::sectionTable();
    for (int row = 1; row <= MENU_ROWS; ++row) {
        const int entry = entryAt(column, row);
        if (entry != 0 && sections.enabled[entry] == 1)
            drawString(sections.title[entry], x0, rowTop(row), CLIP_LEFT, CLIP_RIGHT, CLIP_TOP,
                       CLIP_BOTTOM, MENU_FACE, ENTRY_COLOUR);
    }
    if (column == 1)
        drawString(SWITCH_LABELS[menu.activeMenu - 1], x0, rowTop(SWITCH_ROW), CLIP_LEFT,
                   CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM, MENU_FACE, SWITCH_COLOUR);
    drawRowBoxes(column);
}

}  // namespace

int menuEntryAt(int menuNumber, int column, int row) {
    return MENU_ENTRIES[menuNumber - 1][column][row - 1];
}

int activeMenu() { return menu.activeMenu; }
int buttonState(int button) { return menu.buttonState[button]; }
int buttonGlow(int button) { return menu.buttonGlow[button]; }
int entrySelected(int entry) { return menu.selected[entry]; }

void resetMenus() { menu = startingMenus(); }

void selectPageButton(int button) {
    for (int j = QUIT_BUTTON; j <= HELP_BUTTON; ++j) menu.buttonState[j] = 0;
    menu.buttonState[button] = 1;
}

void setMuteButton(int state) { menu.buttonState[MUTE_BUTTON] = state; }

void selectSongButton(int button) {
    for (int j = FIRST_SONG_BUTTON; j <= gfx::BUTTON_COUNT; ++j) menu.buttonState[j] = 0;
    menu.buttonState[MUTE_BUTTON] = 0;
    menu.buttonState[button] = 1;
}

void lightActiveMenuButton() {
    if (menu.activeMenu == CHARTS_MENU) menu.buttonState[CHARTS_BUTTON] = 1;
    if (menu.activeMenu == ARTICLES_MENU) menu.buttonState[ARTICLES_BUTTON] = 1;
}

void showMenu(int menuNumber) { menu.activeMenu = menuNumber; }

void switchMenu() {
    menu.buttonState[CHARTS_BUTTON] = menu.buttonState[ARTICLES_BUTTON] = 0;
    menu.activeMenu = menu.activeMenu == CHARTS_MENU ? ARTICLES_MENU : CHARTS_MENU;
}

bool selectEntry(int entry) {
    if (content::sectionTable().enabled[entry] != 1 || menu.selected[entry] != 0) return false;
    clearSelection();
    menu.selected[entry] = 1;
    menu.buttonState[RULES_BUTTON] = menu.buttonState[HELP_BUTTON] = 0;
    return true;
}

void clearSelection() { menu.selected.fill(0); }

bool pointerOnButton(int button) {
    const gfx::ButtonTable& t = gfx::buttonTable();
    const int s = skinIndex();
    const int x = mouseX(), y = mouseY();
    return t.x[s][button] < x && x < t.x[s][button] + t.w[s][button] && t.y[s][button] < y &&
           y < t.y[s][button] + t.h[s][button];
}

bool pointerInRow(int column, int row) {
    return insideZone(column, rowTop(row), rowTop(row) + ROW_HEIGHT);
}

bool pointerOnSwitch() { return insideZone(1, SWITCH_ZONE_TOP, SWITCH_ZONE_BOTTOM); }

void drawButtons() {
    gfx::setPointerShape(1);
    const gfx::ButtonTable& t = gfx::buttonTable();
    const SkinGeometry& skin = skinGeometry();
    const int s = skinIndex();
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) {
        int& glow = menu.buttonGlow[i];
        glow = std::max(glow - GLOW_FADE, 0);
        const int x = t.x[s][i], y = t.y[s][i], w = t.w[s][i], h = t.h[s][i];
        if (menu.buttonState[i] == 1) {
            blend(x, y, w, h, skin.activeButton);
            continue;
        }
        const BoxColour& c = skin.glowingButton;
        gfx::BlendBox(x, y, w, h, glow, c.red, c.green, c.blue);
        if (pointerOnButton(i)) {
            gfx::setPointerShape(2);
            if (clickLatch() == 0) glow = std::min(glow + GLOW_GAIN, GLOW_MAX);
        }
    }
}

void drawMenu() {
    const std::string& title = content::sectionTable().issueTitle;
    const int x = static_cast<int>(std::lround(TITLE_CENTRE_X - (title.size() * GLYPH_WIDTH) / 2.0));
    drawString(title, x, TITLE_Y, CLIP_LEFT, CLIP_RIGHT, CLIP_TOP, CLIP_BOTTOM, MENU_FACE,
               TITLE_COLOUR);
    drawColumn(0);
    drawColumn(1);
    drawRule(RULE_ABOVE_Y, MENU_RULE_X, MENU_RULE_LENGTH, ANIMATED_RULE);
    drawRule(RULE_BELOW_Y, MENU_RULE_X, MENU_RULE_LENGTH, ANIMATED_RULE);
}

void setButtonGlow(int button, int glow) { menu.buttonGlow[button] = glow; }

}  // namespace reader
