// Program flow: start-up in its fixed order, then the waiting, intro and reader loops, each frame
// calling the other subsystems' steps in order, presenting, sleeping 1 ms and measuring the frame.
// The shell keeps no key state: every key test asks the platform's key-state query.
#include "app/program_flow.h"

#include <cmath>
#include <cstdio>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "display/display_window.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"
#include "gfx/intro_text.h"
#include "module/output.h"
#include "module/song_control.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/wave_output.h"
#include "reader/clicks.h"
#include "reader/composition.h"
#include "reader/font_tables.h"
#include "reader/menus.h"
#include "reader/mouse.h"
#include "reader/note_bars.h"
#include "reader/page_text.h"
#include "reader/scrolling.h"
#include "sid/audio_stream.h"
#include "sid/psid_player.h"

namespace app {
namespace {

constexpr uint32_t TUNE_COUNT = 12;
constexpr int SHORT_PAGE_LINES = 32;
constexpr int SHORT_PAGE_OFFSET = 5;

void clearFrame() {
    uint32_t* p = gfx::framePixels();
    std::fill(p, p + gfx::FRAME_WORDS, 0u);
}

void present() { display::UpdateDisplay(gfx::framePixels()); }

// Content, page grid and every table the phases draw from; nothing here needs the display.
void prepareContent() {
    content::allocateContentStore();
    content::fillContentStore();
    reader::decodePage(content::FIRST_PAGE);
    content::buildIssueTexts();
}

// The reader's own records start from their start values here too, so that the offline frame
// tool, which runs these steps, begins where the program does.
void prepareTables() {
    gfx::DecodeSkinPalettes();
    reader::buildShadeTable();
    gfx::BuildPointerImages();
    gfx::setActiveSkin(1);
    gfx::setPointerShape(1);
    reader::resetMouse();
    reader::resetMenus();
    reader::resetComposition();
    reader::resetScrollState();
    gfx::LoadButtonTable();
    reader::resetNoteBars();
}

// Full screen takes the whole display borderless; a window asked for on the command line gets the
// system's caption and frame, so it can be moved like any other.
bool openDisplay(bool windowed) {
    display::SetAllowClose(0);
    display::ConfigureDisplay(0, "QUILLMARK PREVIEW\rFULL SCREEN?", windowed ? 1 : 0,
                              windowed ? 0 : 1);
    return display::OpenDisplay("CODED BY BRACKENWAY :-)", 800, 600) != 0;
}

// Black frames while Escape or the left button is still held from before the start.
void waitForRelease() {
    while (platform::keyHeld(platform::VK_ESCAPE) || display::GetLeftButton() == 1) {
        clearFrame();
        present();
    }
    clearFrame();
    present();
    display::TakeLeftButtonEvents();  // the press just waited out ends nothing
}

// The left button ends the intro when it is down, or was tapped since the last frame.
bool leftButtonPressed() {
    return display::GetLeftButton() == 1 ||
           (display::TakeLeftButtonEvents() & display::LEFT_PRESSED) != 0;
}

void startIntro() {
    gfx::InitStars();
    platform::sleepMs(150);
    gfx::NoiseTransition(10);
    gfx::NoiseTransition(10);
    gfx::NoiseTransition(2);
    platform::seed(platform::now());
    gfx::setScrollPauseUntil(platform::now());
    uint32_t tune = static_cast<uint32_t>(std::floor(platform::random() * TUNE_COUNT)) + 1;
    content::ShellState& shell = content::shellState();
    shell.currentTune = tune < 1 ? 1 : (tune > TUNE_COUNT ? TUNE_COUNT : tune);
    sid::selectTune(shell.currentTune);
}

void pollTuneKeys() {
    content::ShellState& shell = content::shellState();
    for (uint32_t n = 1; n <= TUNE_COUNT; ++n) {
        if (platform::keyNewlyPressed(platform::VK_F1 + static_cast<int>(n) - 1) &&
            shell.currentTune != n) {
            sid::selectTune(n);
            shell.currentTune = n;
        }
    }
}

void runIntroLoop() {
    content::ShellState& shell = content::shellState();
    while (!platform::keyNewlyPressed(platform::VK_ESCAPE) && !leftButtonPressed()) {
        double t0 = platform::now();
        pollTuneKeys();
        gfx::DrawRasterBars();
        gfx::UpdateWaveTables();
        gfx::DrawStars();
        gfx::DrawTitleLines();
        gfx::DrawScroller();
        present();
        gfx::ClearIntroFrame();
        platform::sleepMs(1);
        shell.introFrameStep = (platform::now() - t0) * content::INTRO_STEP_RATE;
        shell.introPhase += (platform::now() - t0) * content::INTRO_CLOCK_RATE;
    }
}

void transitionToReader() {
    sid::streamStop();
    for (int band : {10, 10, 2, 10, 2, 2}) gfx::NoiseTransition(band);
    platform::sleepMs(10);
    enterReader();
}

// The page layers a wipe frame shows too, then the scroll bar and the pointer.
void drawReaderFrame() {
    reader::redrawPageLayers();
    if (reader::lineCount() <= SHORT_PAGE_LINES) {
        reader::setPixelOffset(SHORT_PAGE_OFFSET);
    } else {
        reader::drawScrollThumb();
        reader::dragScrollBar();
    }
    gfx::DrawPointer(reader::mouseX(), reader::mouseY());
}

// Sound that went missing on the way to the speaker is said once, at the end, so that a reader
// (or a test) learns the machine could not keep up.
void reportSoundLosses() {
    const uint32_t underruns = platform::waveOutUnderruns();
    const uint32_t late = XmLateRings();
    if (underruns > 0)
        std::fprintf(stderr,
                     "quillmark: the sound ran dry %u times (the audio device asked for "
                     "sound before it was ready)\n",
                     underruns);
    if (late > 0)
        std::fprintf(stderr,
                     "quillmark: the music fell a whole ring behind %u times (old sound "
                     "was heard)\n",
                     late);
}

}  // namespace

void prepareProgram() {
    content::resetShellState();
    prepareContent();
    prepareTables();
}

void enterReader() {
    // A tap that ended the intro is not a click in the reader.
    display::TakeLeftButtonEvents();
    reader::setChannelCount(PlayModuleSong(1));
    clearFrame();
    gfx::ConvertSkinImages(0, 0, 799, 599, 0, 0);
}

bool readerContinues() {
    return !platform::keyNewlyPressed(platform::VK_ESCAPE) &&
           content::shellState().quitRequested == 0;
}

void runReaderFrame() {
    const reader::FramePacing& pacing = reader::framePacing();
    const double t0 = pacing.now();
    reader::scrollByKeysAndWheel();
    reader::handleSkinKeys();
    reader::handleButtonClicks();
    reader::handleMenuClicks();
    drawReaderFrame();
    pacing.present(gfx::framePixels());
    reader::sampleMouse();
    reader::scrollByPageKeys();
    pacing.sleepMs(1);
    content::shellState().readerPhase += (pacing.now() - t0) * content::READER_CLOCK_RATE;
}

int runProgram(bool windowed) {
    prepareProgram();
    if (!openDisplay(windowed)) return -1;
    platform::ShowCursor(false);
    gfx::PrepareScrollerFont();

    waitForRelease();
    startIntro();
    runIntroLoop();
    transitionToReader();
    while (readerContinues()) runReaderFrame();

    XmStop();
    XmFree();
    display::CloseDisplay();
    reportSoundLosses();
    return 0;
}

}  // namespace app
