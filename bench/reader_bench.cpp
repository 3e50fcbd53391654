// Reader frames against a plain copy of one 800 x 600 frame, interleaved: every frame the reader
// presents is answered with one copy, timed on its own in the thread's CPU time, so a busy machine
// slows both alike. The counter "x_copy" is the frames' time (without the copies) over the
// copies' time, and the iterations' time is the frames' alone.
#include <benchmark/benchmark.h>

#include "app/program_flow.h"
#include "bench/frame_copy.h"
#include "display/display_window.h"
#include "gfx/frame.h"
#include "module/output.h"
#include "platform/video.h"
#include "platform/wave_output.h"
#include "reader/composition.h"
#include "reader/menus.h"
#include "reader/page_text.h"
#include "reader/scrolling.h"

namespace {

constexpr int LONGEST_PAGE = 4;

// Frames go nowhere, but the clock moves on by a 60th of a second with each, as on a screen, so
// the animated colours change every frame; and each frame is followed by the baseline copy.
bench::FrameCopy baseline;
double seconds = 0;

int presentNowhere(const uint32_t*) {
    seconds += 1.0 / 60;
    baseline.timedCopy();
    return 1;
}
double frameClock() { return seconds; }
void noSleep(int) {}

// The reader as the program enters it, presenting nowhere.
void enterReader() {
    static bool entered = false;
    if (entered) return;
    entered = true;
    reader::setFramePacing({presentNowhere, frameClock, noSleep});
    platform::waveOutSetSimulated(true);
    XmSetOutputThreadEnabled(false);
    app::prepareProgram();
    app::enterReader();
}

// Times `work`, which presents frames, against the copies that answer them.
template <typename Work>
void againstCopies(benchmark::State& state, Work work) {
    baseline.seconds = 0;
    double total = 0;
    for (auto _ : state) {
        total += bench::timedIteration(state, [&] {
            const double copies = baseline.seconds;
            work();
            return baseline.seconds - copies;
        });
    }
    state.counters["x_copy"] = total / baseline.seconds;
}

// Page 4 mid-scroll at pixel offset 6 under the second skin, HELP glowing and the pointer on a
// menu row: every layer of a reader frame has work to do.
void BM_ReaderFrame(benchmark::State& state) {
    enterReader();
    reader::decodePage(LONGEST_PAGE);
    reader::setTopLine(700);
    gfx::setActiveSkin(2);
    display::DisplayWindowProc(nullptr, platform::WM_MOUSEMOVE, 0, 78 << 16 | 300);
    app::runReaderFrame();  // samples the pointer
    againstCopies(state, [] {
        reader::setPixelOffset(6);
        reader::setButtonGlow(reader::HELP_BUTTON, 100);
        app::runReaderFrame();
    });
}
BENCHMARK(BM_ReaderFrame)->UseManualTime();

// A whole closing wipe, 75 frames of the reader layers and the stripes.
void BM_WipeFrame(benchmark::State& state) {
    enterReader();
    reader::decodePage(LONGEST_PAGE);
    reader::setTopLine(700);
    reader::setPixelOffset(6);
    againstCopies(state, [] { reader::closePageWipe(); });
}
BENCHMARK(BM_WipeFrame)->UseManualTime();

void BM_DecodeLongestPage(benchmark::State& state) {
    enterReader();
    for (auto _ : state) {
        reader::decodePage(LONGEST_PAGE);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DecodeLongestPage)->Unit(benchmark::kMicrosecond);

}  // namespace
