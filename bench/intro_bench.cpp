// The intro frame against a plain copy of one 800 x 600 frame, interleaved: each frame is the
// intro loop's steps on a clock that moves on by a 60th of a second, and is answered with one copy,
// each timed on its own in the thread's CPU time. The counter "x_copy" is the frames' time over
// the copies' time.
#include <benchmark/benchmark.h>

#include "bench/frame_copy.h"
#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"
#include "gfx/intro_text.h"

namespace {

constexpr double FRAMES_PER_SECOND = 60.0;

double seconds = 0;
double introSeconds() {
    return seconds;
}

// What the program prepares before its intro loop, with the intro clock simulated.
void prepareIntro() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    content::allocateContentStore();
    content::fillContentStore();
    content::buildIssueTexts();
    gfx::PrepareScrollerFont();
    gfx::InitStars();
    gfx::setIntroClock(introSeconds);
    gfx::setScrollPauseUntil(0.0);
    gfx::ClearIntroFrame();
}

// One pass of the intro loop, the frame's presentation replaced by the baseline copy.
void BM_IntroFrame(benchmark::State& state) {
    prepareIntro();
    content::ShellState& shell = content::shellState();
    bench::FrameCopy copy;
    double frameTime = 0;
    for (auto _ : state) {
        const double t0 = bench::cpuSeconds();
        gfx::DrawRasterBars();
        gfx::UpdateWaveTables();
        gfx::DrawStars();
        gfx::DrawTitleLines();
        gfx::DrawScroller();
        benchmark::ClobberMemory();
        const double t1 = bench::cpuSeconds();
        copy.timedCopy();
        const double t2 = bench::cpuSeconds();
        gfx::ClearIntroFrame();
        benchmark::ClobberMemory();
        frameTime += t1 - t0 + bench::cpuSeconds() - t2;
        seconds += 1 / FRAMES_PER_SECOND;
        shell.introFrameStep = content::INTRO_STEP_RATE / FRAMES_PER_SECOND;
        shell.introPhase += content::INTRO_CLOCK_RATE / FRAMES_PER_SECOND;
    }
    state.counters["x_copy"] = frameTime / copy.seconds;
}
BENCHMARK(BM_IntroFrame);

}  // namespace
