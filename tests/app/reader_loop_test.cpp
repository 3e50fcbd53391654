// The reader driven through its real loop iteration, with the mouse, button, wheel and keys each
// frame's queries answer set by the test, frames presented to a counter and a clock that advances
// 1/60 s per presented frame. Frames are checked against pixels worked out here from the skin
// backgrounds, the box colours and the font.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/program_flow.h"
#include "content/content_store.h"
#include "content/shell_state.h"
#include "display/display_window.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "module/output.h"
#include "module/song_control.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/wave_output.h"
#include "reader/composition.h"
#include "reader/font_tables.h"
#include "reader/menus.h"
#include "reader/mouse.h"
#include "reader/note_bars.h"
#include "reader/page_text.h"
#include "reader/scrolling.h"

namespace {

using platform::VK_DOWN;
using platform::VK_END;
using platform::VK_F1;
using platform::VK_F2;
using platform::VK_HOME;
using platform::VK_NEXT;
using platform::VK_PRIOR;
using platform::VK_UP;
constexpr int MUTE = 6;
constexpr int WIPE_FRAMES = 150;
constexpr int SPARE_PAGE = 20;  // a placeholder page the menus never open: free for test pages

// Centres of the buttons under the first skin, and of the menu rows.
struct Point {
    int x, y;
};
constexpr Point QUIT{79, 50}, CHARTS{79, 74}, ARTICLES{79, 99}, RULES{716, 74}, HELP{716, 99},
    MUTE_AT{716, 50}, MUSIC[5] = {{0, 0}, {37, 141}, {101, 141}, {693, 141}, {757, 141}};
constexpr Point AWAY{700, 20};  // over no target
int rowY(int row) { return 66 + 12 * (row - 1); }

struct Screen {
    long presented = 0;
    double seconds = 0;
    bool keep = false;  // copies every presented frame
    std::vector<std::vector<uint32_t>> kept;
};
Screen screen;

int present(const uint32_t* pixels) {
    ++screen.presented;
    screen.seconds += 1.0 / 60;
    platform::waveOutAdvanceSimulated(735);
    XmPollOutput();
    if (screen.keep) screen.kept.emplace_back(pixels, pixels + gfx::FRAME_WORDS);
    return 1;
}
double clock() { return screen.seconds; }
void noSleep(int) {}

uint32_t pixel(int x, int y) { return gfx::framePixels()[y * gfx::FRAME_WIDTH + x] & 0xFFFFFF; }
uint32_t skinPixel(int skin, int x, int y) {
    return gfx::skinBackground(skin).words[y * gfx::FRAME_WIDTH + x] & 0xFFFFFF;
}

// One box colour over a pixel: each channel floor((box a + below (256 - a)) / 256).
uint32_t blend(uint32_t below, int r, int g, int b, int a) {
    auto ch = [&](int shift, int box) {
        return static_cast<uint32_t>((box * a + ((below >> shift) & 0xFF) * (256 - a)) / 256)
               << shift;
    };
    return ch(16, r) | ch(8, g) | ch(0, b);
}

class ReaderLoop : public ::testing::Test {
protected:
    void SetUp() override {
        reader::setFramePacing({present, clock, noSleep});
        platform::waveOutSetSimulated(true);
        XmSetOutputThreadEnabled(false);
        screen = Screen{};
        platform::resetKeys();
        display::DisplayWindowProc(nullptr, platform::WM_LBUTTONUP, 0, 0);
        display::SetWheel(1, 0);
        wheel_ = 0;
        app::prepareProgram();
        app::enterReader();
        gfx::setActiveSkin(1);
    }

    // One loop iteration whose queries see the pointer at (x, y), the button and the keys: each
    // key is held, and newly pressed when its flag is set.
    void frame(Point at, int button = 0, std::initializer_list<std::pair<int, bool>> keys = {}) {
        display::DisplayWindowProc(nullptr, platform::WM_MOUSEMOVE, 0,
                                   static_cast<intptr_t>(at.y) << 16 | at.x);
        display::DisplayWindowProc(nullptr, button ? platform::WM_LBUTTONDOWN : platform::WM_LBUTTONUP,
                                   0, 0);
        display::SetWheel(1, wheel_);
        for (int vk : {VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_F1, VK_F2})
            platform::keyEvent(vk, false);
        for (auto [vk, newly] : keys) {
            platform::keyEvent(vk, true);
            if (!newly) platform::GetAsyncKeyState(vk);
        }
        ASSERT_TRUE(app::readerContinues());
        app::runReaderFrame();
    }
    void frames(int n, Point at, int button = 0) {
        for (int i = 0; i < n; ++i) frame(at, button);
    }
    // A press sampled at the end of one frame acts in the next, where the button is up again.
    void click(Point at) {
        frame(at, 1);
        frame(at, 0);
    }
    // A tap: the press and its release both reach the window before the frame's sample.
    void tap(Point at) {
        display::DisplayWindowProc(nullptr, platform::WM_LBUTTONDOWN, 0, 0);
        frame(at, 0);
    }
    void turnWheel(int notches) { wheel_ += notches; }

    // Writes a page of n lines (every line a row of full blocks in colour 2) into the spare column
    // and shows it.
    static void showTestPage(int lines) {
        content::ContentStore& s = content::contentStore();
        for (int r = 0; r < content::CONTENT_ROWS; ++r) {
            s.lineText[r][SPARE_PAGE] = r < lines ? std::string(3, '\xDB') : "";
            s.lineColours[r][SPARE_PAGE] = std::string(80, '2');
            s.lineFaces[r][SPARE_PAGE] = std::string(80, '1');
            s.lineRule[r][SPARE_PAGE] = "0";
        }
        s.lineText[lines][SPARE_PAGE] = "<END>";
        reader::decodePage(SPARE_PAGE);
    }

    int wheel_ = 0;
};

// ---- clicks: latch, glow, buttons ------------------------------------------------------------

TEST_F(ReaderLoop, FirstFrameSeesNothingAndAHeldPressActsInTheSecond) {
    frame(CHARTS, 1);  // the press was held over from the intro
    EXPECT_EQ(reader::mouseX(), CHARTS.x);  // sampled at the end of frame 1 ...
    EXPECT_EQ(reader::activeMenu(), reader::ARTICLES_MENU);  // ... frame 1 itself saw (0, 0), up
    frame(CHARTS, 1);
    EXPECT_EQ(reader::activeMenu(), reader::CHARTS_MENU);
}

TEST_F(ReaderLoop, OnePressIsOneActionAndStopsGlowsUntilReleased) {
    frame(CHARTS, 1);
    frame(CHARTS, 1);
    EXPECT_EQ(reader::activeMenu(), reader::CHARTS_MENU);
    // Still held, dragged over ARTICLES and over a menu row: nothing happens, nothing glows.
    frames(5, ARTICLES, 1);
    frames(5, {300, rowY(2)}, 1);
    EXPECT_EQ(reader::activeMenu(), reader::CHARTS_MENU);
    EXPECT_EQ(screen.presented, 12);  // no page was opened
    frames(3, RULES, 1);
    EXPECT_EQ(reader::buttonGlow(4), 0);
    EXPECT_EQ(reader::buttonState(4), 0);
    // Released: RULES now glows, and the next press acts.
    frames(2, RULES, 0);
    EXPECT_GT(reader::buttonGlow(4), 0);
    click(RULES);
    EXPECT_EQ(reader::buttonState(4), 1);
    EXPECT_EQ(content::contentStore().lineText[reader::lineCount()][12].rfind("<END>", 0), 0u);
}

TEST_F(ReaderLoop, ATapBetweenTwoSamplesIsOneClick) {
    frame(AWAY);
    tap(MUTE_AT);
    frames(3, MUTE_AT, 0);
    EXPECT_EQ(reader::buttonState(MUTE), 1) << "one action: the music stopped, not started again";
    tap(MUTE_AT);
    frames(3, MUTE_AT, 0);
    EXPECT_EQ(reader::buttonState(MUTE), 0);
    // A tap on a menu row opens its page: the wipes' frames are presented.
    const long before = screen.presented;
    tap({300, rowY(2)});
    frame({300, rowY(2)}, 0);
    EXPECT_EQ(screen.presented - before, 2 + WIPE_FRAMES);
}

TEST_F(ReaderLoop, ALetGoAndPressAgainBetweenTwoSamplesIsANewPress) {
    frames(2, CHARTS, 1);
    EXPECT_EQ(reader::activeMenu(), reader::CHARTS_MENU);
    display::DisplayWindowProc(nullptr, platform::WM_LBUTTONUP, 0, 0);
    frame(ARTICLES, 1);  // down again at the sample: the latch is free
    frame(ARTICLES, 1);
    EXPECT_EQ(reader::activeMenu(), reader::ARTICLES_MENU);
    frames(3, CHARTS, 1);  // held: nothing more
    EXPECT_EQ(reader::activeMenu(), reader::ARTICLES_MENU);
}

TEST_F(ReaderLoop, APressOutsideEveryTargetStillLatches) {
    frames(2, {300, 300}, 1);
    frames(4, HELP, 1);
    EXPECT_EQ(reader::buttonGlow(5), 0);
    EXPECT_EQ(reader::clickLatch(), 1);
    frame(HELP, 0);
    EXPECT_EQ(reader::clickLatch(), 0);
}

TEST_F(ReaderLoop, GlowGrowsSevenAFrameToOneHundredTwentyTwoAndFades) {
    std::vector<uint32_t> seen;
    const int x = 60, y = 43;  // inside QUIT, clear of its label
    frame(AWAY);
    for (int n = 0; n < 22; ++n) {
        frame(QUIT);
        seen.push_back(pixel(x, y));
    }
    // Frame 0 still has the sample from away. From frame 1 on the box carries the glow left after
    // each frame's fade: 0, 7, 14, ... 119, then 122 for ever.
    for (int n = 0; n < 22; ++n) {
        const int alpha = n == 0 ? 0 : std::min(7 * (n - 1), 122);
        EXPECT_EQ(seen[n], blend(skinPixel(1, x, y), 30, 50, 125, alpha)) << "frame " << n;
    }
    EXPECT_EQ(reader::buttonGlow(1), 125);
    frames(10, AWAY);  // the first of them still has the sample over QUIT
    EXPECT_EQ(reader::buttonGlow(1), 125 - 9 * 3);
}

TEST_F(ReaderLoop, SelectedAndGlowingButtonsOverBothSkins) {
    frames(20, HELP);
    const int glow = reader::buttonGlow(5) - 3;  // what the next frame draws
    frame(HELP);
    // ARTICLES is selected, HELP glows; points inside each box where the labels leave the skin.
    EXPECT_EQ(pixel(38, 93), blend(skinPixel(1, 38, 93), 125, 70, 20, 125));
    EXPECT_EQ(pixel(675, 93), blend(skinPixel(1, 675, 93), 30, 50, 125, glow));
    frame(HELP, 0, {{VK_F2, true}});
    // Carbon: ARTICLES at (25, 97, 76, 19), HELP at (698, 97, 76, 19).
    EXPECT_EQ(pixel(27, 99), blend(skinPixel(2, 27, 99), 100, 150, 250, 95));
    EXPECT_EQ(pixel(700, 99), blend(skinPixel(2, 700, 99), 50, 100, 250, 122));
}

TEST_F(ReaderLoop, QuitEndsTheLoopAfterItsFrame) {
    frame(QUIT, 1);
    frame(QUIT, 0);
    EXPECT_EQ(content::shellState().quitRequested, 1);
    EXPECT_FALSE(app::readerContinues());
}

TEST_F(ReaderLoop, RulesAndHelpOpenTheirPagesAndClearEveryMenuMark) {
    click(RULES);
    EXPECT_EQ(screen.presented, 2 + WIPE_FRAMES);
    for (int entry = 1; entry <= content::SWITCH_SLOT; ++entry)
        EXPECT_EQ(reader::entrySelected(entry), 0) << entry;
    click(RULES);  // active: ignored
    EXPECT_EQ(screen.presented, 4 + WIPE_FRAMES);
    click(HELP);
    EXPECT_EQ(reader::buttonState(4), 0);
    EXPECT_EQ(reader::buttonState(5), 1);
    EXPECT_EQ(reader::buttonState(3), 1);  // the open menu's button stays lit
}

TEST_F(ReaderLoop, MuteTwiceAndASongAfterMute) {
    frames(30, AWAY);
    EXPECT_NE(XmAudiblePosition().row, 0);  // song 1 is being heard
    click(MUTE_AT);
    EXPECT_EQ(reader::buttonState(MUTE), 1);
    // Stopped: no position, and the bars neither move nor show.
    EXPECT_EQ(XmAudiblePosition().row, 0);
    reader::setBarLevel(20, 135);
    frames(5, AWAY);
    EXPECT_EQ(reader::barLevel(20), 135);
    EXPECT_EQ(pixel(157 + 12 * 20 + 5, 140), skinPixel(1, 157 + 12 * 20 + 5, 140));
    click(MUTE_AT);
    EXPECT_EQ(reader::buttonState(MUTE), 0);
    // From its beginning again: the frame that started it has played 735 frames of block 0.
    EXPECT_EQ(XmAudiblePosition().orderPosition, 0);
    EXPECT_EQ(XmAudiblePosition().row, 0);
    EXPECT_NE(reader::barLevel(20), 135);  // moving again
    frames(30, AWAY);
    EXPECT_NE(XmAudiblePosition().row, 0);
    click(MUTE_AT);
    click(MUSIC[3]);
    EXPECT_EQ(reader::buttonState(MUTE), 0);
    EXPECT_EQ(reader::buttonState(9), 1);
    EXPECT_EQ(reader::buttonState(7), 0);
    EXPECT_EQ(reader::tickerSong(), 3);
    EXPECT_EQ(reader::channelCount(), XmChannelCount());
    frames(30, AWAY);
    const PositionRecord heard = XmAudiblePosition();
    click(MUSIC[3]);  // the song that plays: ignored, it plays on
    EXPECT_EQ(reader::tickerSong(), 3);
    EXPECT_GE(XmAudiblePosition().row, heard.row);
    EXPECT_NE(XmAudiblePosition().row, 0);
}

// ---- menus ----------------------------------------------------------------------------------

TEST_F(ReaderLoop, HitZonesAreStrictAndNarrowerThanTheBoxes) {
    struct Case {
        int x;
        int menu;
        int opened;  // page shown afterwards, 0 when the press does nothing
    };
    const Case cases[] = {
        {146, reader::CHARTS_MENU, 0}, {147, reader::CHARTS_MENU, 1},
        {390, reader::CHARTS_MENU, 1}, {391, reader::CHARTS_MENU, 0},
        {393, reader::CHARTS_MENU, 0}, {400, reader::CHARTS_MENU, 0},
        {401, reader::CHARTS_MENU, 6}, {644, reader::CHARTS_MENU, 6},
        {645, reader::CHARTS_MENU, 0}, {647, reader::CHARTS_MENU, 0},
        {147, reader::ARTICLES_MENU, 0},  // entry 11 is on show already
        {401, reader::ARTICLES_MENU, 0},  // entry 17 is disabled
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.menu == reader::CHARTS_MENU) click(CHARTS);
        const long before = screen.presented;
        click({c.x, rowY(1)});
        EXPECT_EQ(screen.presented - before, c.opened ? 2 + WIPE_FRAMES : 2) << "x " << c.x;
        if (c.opened) {
            EXPECT_EQ(reader::entrySelected(c.opened), 1) << "x " << c.x;
        }
    }
}

TEST_F(ReaderLoop, DisabledArticlesDoNothingButStillGetTheirBoxes) {
    for (int row = 1; row <= 4; ++row) click({500, rowY(row)});
    EXPECT_EQ(screen.presented, 8);
    EXPECT_EQ(reader::entrySelected(11), 1);
    frames(2, {500, rowY(2)});
    const int x = 600, y = 61 + 12 + 5;
    EXPECT_EQ(pixel(x, y), blend(skinPixel(1, x, y), 100, 100, 132, 125));
}

TEST_F(ReaderLoop, ThePressAboveTheSwitchRowOpensEntryNineAndSwitches) {
    for (int y : {105, 106, 107}) {
        SetUp();
        click(CHARTS);
        click({500, y});
        EXPECT_EQ(reader::entrySelected(9), 1) << y;
        EXPECT_EQ(reader::activeMenu(), reader::ARTICLES_MENU) << y;
        // In the articles menu the same press only switches back: entry 20 is disabled.
        const long before = screen.presented;
        click({500, y});
        EXPECT_EQ(screen.presented - before, 2) << y;
        EXPECT_EQ(reader::activeMenu(), reader::CHARTS_MENU) << y;
        EXPECT_EQ(reader::buttonState(2), 0) << y;  // the buttons follow in the next frame
        frame(AWAY);
        EXPECT_EQ(reader::buttonState(2), 1) << y;
        EXPECT_EQ(reader::buttonState(3), 0) << y;
    }
}

TEST_F(ReaderLoop, HoveredAndSelectedRowsAreBlendedOverThePlainBox) {
    frames(2, {300, rowY(3)});
    // Row 1 is entry 11, selected; row 3 is hovered; row 5 is plain. Points right of the titles.
    const int x = 385;
    auto plain = [&](int y) { return blend(skinPixel(1, x, y), 100, 100, 100, 60); };
    EXPECT_EQ(pixel(x, 63), blend(plain(63), 200, 100, 100, 90));
    EXPECT_EQ(pixel(x, 61 + 24 + 3), blend(skinPixel(1, x, 88), 100, 100, 132, 125));
    EXPECT_EQ(pixel(x, 61 + 48 + 3), plain(112));
    EXPECT_EQ(gfx::pointerShape(), 2);
}

// ---- scrolling ------------------------------------------------------------------------------

TEST_F(ReaderLoop, ShortPagesNeverScroll) {
    for (int lines : {20, 32, 33}) {
        showTestPage(lines);
        frame(AWAY);
        frame(AWAY, 0, {{VK_DOWN, false}});
        frame(AWAY, 0, {{VK_NEXT, true}});
        frame(AWAY, 0, {{VK_END, true}});
        turnWheel(-3);
        frame({783, 380}, 1);
        frame({783, 380}, 1);
        EXPECT_EQ(reader::topLine(), 0) << lines;
        EXPECT_EQ(reader::pixelOffset(), lines <= 32 ? 5 : 0) << lines;
        // No thumb: the bar's column shows the skin, but the hover pointer still turns on at 33.
        frame({783, 380});
        EXPECT_EQ(pixel(780, 200), skinPixel(1, 780, 200)) << lines;
    }
}

TEST_F(ReaderLoop, DownAndUpMoveSixPixelsAFrame) {
    click(CHARTS);
    click({200, rowY(4)});  // page 4
    ASSERT_GT(reader::lineCount(), 1000);
    const std::pair<int, int> down[] = {{1, 6}, {2, 12}, {2, 6}, {3, 12}};
    for (auto [line, offset] : down) {
        frame(AWAY, 0, {{VK_DOWN, false}});
        EXPECT_EQ(reader::topLine(), line);
        EXPECT_EQ(reader::pixelOffset(), offset);
    }
    const std::pair<int, int> up[] = {{2, 6}, {1, 0}, {1, 6}, {0, 0}};
    for (auto [line, offset] : up) {
        frame(AWAY, 0, {{VK_UP, false}});
        EXPECT_EQ(reader::topLine(), line);
        EXPECT_EQ(reader::pixelOffset(), offset);
    }
}

TEST_F(ReaderLoop, DownAtTheEndKeepsItsOffset) {
    showTestPage(100);
    const int maxTop = 100 - 33;
    for (int offset : {0, 6, 12}) {
        reader::setTopLine(maxTop);
        reader::setPixelOffset(offset);
        frame(AWAY, 0, {{VK_DOWN, false}});
        EXPECT_EQ(reader::topLine(), maxTop);
        EXPECT_EQ(reader::pixelOffset(), offset);
    }
}

TEST_F(ReaderLoop, WheelNotchesMoveFourLinesEachNeverPastTheEnds) {
    showTestPage(100);
    const int maxTop = 67;
    struct Case {
        int from, notches, to;
    };
    const Case cases[] = {{0, -1, 4}, {0, -3, 12}, {65, -1, maxTop}, {maxTop, -1, maxTop},
                          {10, 1, 6}, {2, 1, 0},    {0, 2, 0},          {40, 3, 28}};
    for (const Case& c : cases) {
        frame(AWAY);
        reader::setTopLine(c.from);
        turnWheel(c.notches);
        frame(AWAY);
        EXPECT_EQ(reader::topLine(), c.to) << c.from << " " << c.notches;
    }
}

TEST_F(ReaderLoop, PageKeysMoveAScreenOrToAnEnd) {
    showTestPage(200);
    const int maxTop = 167;
    struct Case {
        int from, vk, to;
    };
    const Case cases[] = {{maxTop - 10, VK_NEXT, maxTop},
                          {0, VK_NEXT, 30},
                          {40, VK_PRIOR, 10},
                          {20, VK_PRIOR, 0},
                          {5, VK_END, maxTop},
                          {90, VK_HOME, 0}};
    for (const Case& c : cases) {
        reader::setTopLine(c.from);
        frame(AWAY, 0, {{c.vk, true}});
        EXPECT_EQ(reader::topLine(), c.to) << c.from << " key " << c.vk;
        reader::setTopLine(c.from);
        frame(AWAY, 0, {{c.vk, false}});  // held from before: nothing
        EXPECT_EQ(reader::topLine(), c.from) << c.from << " key " << c.vk;
    }
    showTestPage(20);
    frame(AWAY, 0, {{VK_END, true}});
    EXPECT_EQ(reader::topLine(), 0);
}

TEST_F(ReaderLoop, DraggingFollowsTheMouseOutsideTheTrack) {
    showTestPage(400);
    const int maxTop = 367;
    frame({783, 380}, 1);
    frame({783, 380}, 1);  // jumps: round(180 * 368 / 352) = 188
    EXPECT_EQ(reader::topLine(), 188);
    frame({300, 150}, 1);
    frame({300, 150}, 1);
    EXPECT_EQ(reader::topLine(), 0);
    frame({300, 590}, 1);
    frame({300, 590}, 1);
    EXPECT_EQ(reader::topLine(), maxTop);
    frame({300, 590}, 0);
    frame({300, 300}, 0);
    frame({300, 300}, 0);
    EXPECT_EQ(reader::dragActive(), 0);
    EXPECT_EQ(reader::topLine(), maxTop);
}

TEST_F(ReaderLoop, TheThumbSitsAtTheFirstAndLastLineOnBothSkins) {
    showTestPage(400);
    struct Case {
        int skin, top, x, y;  // the thumb's top-left (top 0) or bottom-right (last line) pixel
    };
    const Case cases[] = {{1, 0, 779, 195}, {1, 367, 787, 575}, {2, 0, 783, 195},
                          {2, 367, 792, 575}};
    for (const Case& c : cases) {
        reader::setTopLine(c.top);
        frame(AWAY, 0, {{c.skin == 1 ? VK_F1 : VK_F2, true}});
        const uint32_t colour = c.skin == 1 ? blend(skinPixel(1, c.x, c.y), 100, 150, 250, 80)
                                            : blend(skinPixel(2, c.x, c.y), 50, 150, 250, 80);
        EXPECT_EQ(pixel(c.x, c.y), colour) << c.skin << " " << c.top;
        const int beyond = c.top == 0 ? -1 : 1;
        EXPECT_EQ(pixel(c.x, c.y + beyond), skinPixel(c.skin, c.x, c.y + beyond))
            << c.skin << " " << c.top;
        EXPECT_EQ(pixel(c.x + beyond, c.y), skinPixel(c.skin, c.x + beyond, c.y))
            << c.skin << " " << c.top;
    }
}

// ---- skins, ticker, pointer, wipes ----------------------------------------------------------

TEST_F(ReaderLoop, F2SwitchesEveryLayerInTheSameFrame) {
    showTestPage(60);  // full blocks reach the clip row at offset 0: row 32 covers y 559..570
    frame(AWAY, 0, {{VK_F1, true}});
    EXPECT_EQ(gfx::activeSkin(), 1);
    EXPECT_EQ(pixel(5, 5), skinPixel(1, 5, 5));
    EXPECT_EQ(pixel(33, 570), skinPixel(1, 33, 570));
    frame(AWAY, 0, {{VK_F2, true}});
    EXPECT_EQ(pixel(5, 5), skinPixel(2, 5, 5));
    EXPECT_NE(pixel(33, 570), skinPixel(2, 33, 570));  // the second skin's clip row is drawn
    EXPECT_EQ(pixel(27, 99), blend(skinPixel(2, 27, 99), 100, 150, 250, 95));
    EXPECT_EQ(pixel(783, 195), blend(skinPixel(2, 783, 195), 50, 150, 250, 80));
    EXPECT_EQ(pixel(779, 195), skinPixel(2, 779, 195));
}

TEST_F(ReaderLoop, TheTickerMovesAPixelAFrameAndACharacterEveryNine) {
    const struct {
        int frames, pos;
        double shift;
    } cases[] = {{1, 1, 1}, {9, 1, 9}, {10, 2, 1}, {100, 12, 1}};
    for (const auto& c : cases) {
        SetUp();
        frames(c.frames, AWAY);
        EXPECT_EQ(reader::tickerPos(), c.pos) << c.frames;
        EXPECT_EQ(reader::tickerShift(), c.shift) << c.frames;
    }
    // Frame 533 draws from character 60 shifted by 1 pixel: the "F" of "F1" (character 66, after
    // the 65 leading spaces) stands at x = 146 - 1 + 6 * 9, in the alternate face and colour 2.
    SetUp();
    frames(533, AWAY);
    const int x = 199, y = 123, code = 'F';
    int ink = 0;
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 9; ++j) {
            const int level =
                reader::fontTable().levels[(14 + i) * reader::FONT_WIDTH + (code - 32) * 9 + 1 + j];
            if (level == 0) continue;
            ++ink;
            EXPECT_EQ(pixel(x + j, y + i), reader::shadeTable().pixels[level * 31 + 2]) << i << j;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(ReaderLoop, ThePointerStaysWholeAtTheFarCorner) {
    frames(2, {799, 599});
    EXPECT_EQ(reader::mouseX(), 789);
    EXPECT_EQ(reader::mouseY(), 589);
    // Row 10, column 6 and row 6, column 10 are outline pixels of the arrow.
    EXPECT_EQ(pixel(795, 599), 0x111133u);
    EXPECT_EQ(pixel(799, 595), 0x111133u);
}

TEST_F(ReaderLoop, WipeFramesStripeTheWindowWithoutPointer) {
    frame({200, rowY(2)});
    screen.keep = true;
    const long first = screen.presented;
    click({200, rowY(2)});  // page 13
    ASSERT_EQ(screen.presented - first, 2 + WIPE_FRAMES);
    // kept[0] is the press frame; the closing wipe's frame f has k = 10 f, the opening wipe's
    // k = 747 - 10 f. Both stripe the even offsets up to k from each edge.
    ASSERT_EQ(screen.kept[0][rowY(2) * gfx::FRAME_WIDTH + 200] & 0xFFFFFF, 0x221100u);
    struct Case {
        int k;
        size_t index;
    };
    for (const Case c : {Case{0, 1}, Case{380, 39}, Case{740, 75}, Case{747, 76}, Case{377, 113},
                         Case{7, 150}}) {
        const int k = c.k;
        const std::vector<uint32_t>& f = screen.kept[c.index];
        auto at = [&](int x, int y) { return f[y * gfx::FRAME_WIDTH + x] & 0xFFFFFF; };
        for (int s = 0; s <= k; s += 2)
            for (int y : {192, 300, 569}) {
                EXPECT_EQ(at(20 + s, y), 0u) << k << " " << s;
                EXPECT_EQ(at(767 - s, y), 0u) << k << " " << s;
            }
        // Rows just outside the window are never striped.
        EXPECT_EQ(at(20, 191), skinPixel(1, 20, 191)) << k;
        EXPECT_EQ(at(20, 570), skinPixel(1, 20, 570)) << k;
        // Columns the stripes have not reached still show the window.
        auto shows = [&](int x) {
            bool any = false;
            for (int y = 192; y <= 569; ++y) any |= at(x, y) != 0;
            return any;
        };
        if (k < 746) {
            EXPECT_TRUE(shows(21)) << k;
            EXPECT_TRUE(shows(766)) << k;
        }
        if (k % 2 == 1 && k < 374) {  // until the two sets meet in the middle
            EXPECT_TRUE(shows(20 + k)) << k;
            EXPECT_TRUE(shows(767 - k)) << k;
        }
        // No pointer in a wipe: its tip, hover-coloured in the frame before, is gone.
        EXPECT_NE(at(200, rowY(2)), 0x221100u) << k;
    }
}

}  // namespace
