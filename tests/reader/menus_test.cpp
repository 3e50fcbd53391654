// The menus' record: its start values and the operations the press handling changes it through.
#include "reader/menus.h"

#include <gtest/gtest.h>

#include <array>

#include "content/content_store.h"
#include "gfx/image_tables.h"

namespace reader {
namespace {

// Every button's state, index 0 unused.
std::array<int, gfx::BUTTON_COUNT + 1> states() {
    // The array has one slot more than there are buttons, so buttons keep their own numbers from 1
    // as indexes.
    std::array<int, gfx::BUTTON_COUNT + 1> s{};
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) s[i] = buttonState(i);
    return s;
}

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        content::buildIssueTexts();
        resetMenus();
    }
};

TEST_F(Menus, StartWithArticlesSongOneAndTheFirstPageMarked) {
    // Every part of the record is moved off its start value first, so the checks below can pass
    // only if resetMenus puts it back.
    selectPageButton(RULES_BUTTON);
    selectSongButton(FIRST_SONG_BUTTON + 2);
    setMuteButton(1);
    setButtonGlow(HELP_BUTTON, 90);
    showMenu(CHARTS_MENU);
    clearSelection();
    resetMenus();
    EXPECT_EQ(activeMenu(), ARTICLES_MENU);
    // The literal has eleven values and its type must equal that of states(), so changing
    // BUTTON_COUNT stops this from compiling until the lists are updated.
    EXPECT_EQ(states(), (std::array{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}));
    for (int i = 1; i <= gfx::BUTTON_COUNT; ++i) EXPECT_EQ(buttonGlow(i), 0) << i;
    for (int entry = 1; entry <= content::SWITCH_SLOT; ++entry)
        EXPECT_EQ(entrySelected(entry), entry == content::FIRST_PAGE ? 1 : 0) << entry;
}

TEST_F(Menus, EachGroupKeepsOneActiveButton) {
    struct Case {
        const char* what;
        void (*change)();
        std::array<int, gfx::BUTTON_COUNT + 1> after;
    };
    // Lighting a page button leaves song button 7 lit, and muting leaves both the page and the
    // song button alone; choosing song 10 puts out 7 and also the mute button, 6.
    const Case cases[] = {
        {"QUIT", [] { selectPageButton(QUIT_BUTTON); }, {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
        {"HELP", [] { selectPageButton(HELP_BUTTON); }, {0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}},
        {"MUTE", [] { setMuteButton(1); }, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0}},
        {"MUSIC 4 after MUTE",
         [] {
             setMuteButton(1);
             selectSongButton(10);
         },
         {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {"switch, then light",
         [] {
             // Switching puts out the old menu's button but does not light the new one; that takes
             // the separate call to lightActiveMenuButton.
             switchMenu();
             EXPECT_EQ(buttonState(ARTICLES_BUTTON), 0);
             lightActiveMenuButton();
         },
         {0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        resetMenus();
        c.change();
        EXPECT_EQ(states(), c.after) << c.what;
    }
}

TEST_F(Menus, AnEntryIsMarkedOnlyWhenEnabledAndNotMarkedAlready) {
    struct Case {
        int entry;
        bool taken;
    };
    // 11 is marked from the start, 17..20 are disabled.
    const Case cases[] = {{4, true}, {content::FIRST_PAGE, false}, {17, false}, {20, false}};
    for (const Case& c : cases) {
        resetMenus();
        // HELP is lit beforehand because a taken entry also puts out the page button, while a
        // refused one must leave both HELP and the old mark as they were.
        selectPageButton(HELP_BUTTON);
        EXPECT_EQ(selectEntry(c.entry), c.taken) << c.entry;
        EXPECT_EQ(entrySelected(c.entry), c.taken || c.entry == content::FIRST_PAGE ? 1 : 0)
            << c.entry;
        EXPECT_EQ(entrySelected(content::FIRST_PAGE), c.taken ? 0 : 1) << c.entry;
        EXPECT_EQ(buttonState(HELP_BUTTON), c.taken ? 0 : 1) << c.entry;
    }
}

}  // namespace
}  // namespace reader
