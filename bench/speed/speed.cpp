// The browser build's speed figures, from one program built both natively and to WebAssembly:
// milliseconds per intro frame and per reader frame (presented nowhere, on a clock that moves on
// by a 60th of a second a frame), and how many times faster than real time the module player
// mixes 60 s of an XM file. Prints one JSON line; tools/bench-web.sh runs both builds and divides.
// Usage: speed FILE.xm
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/program_flow.h"
#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"
#include "gfx/intro_text.h"
#include "module/mixer.h"
#include "module/output.h"
#include "module/xm_loader.h"
#include "platform/wave_output.h"
#include "reader/composition.h"

namespace {

constexpr int FRAMES = 600;
constexpr double SONG_SECONDS = 60;

double seconds = 0;
double frameClock() { return seconds; }
int presentNowhere(const uint32_t*) {
    seconds += 1.0 / 60;
    return 1;
}
void noSleep(int) {}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double introFrameMs() {
    gfx::PrepareScrollerFont();
    gfx::InitStars();
    gfx::setIntroClock(frameClock);
    gfx::setScrollPauseUntil(0.0);
    gfx::ClearIntroFrame();
    content::ShellState& shell = content::shellState();
    const double t0 = wallSeconds();
    for (int n = 0; n < FRAMES; ++n) {
        gfx::DrawRasterBars();
        gfx::UpdateWaveTables();
        gfx::DrawStars();
        gfx::DrawTitleLines();
        gfx::DrawScroller();
        gfx::ClearIntroFrame();
        seconds += 1.0 / 60;
        shell.introFrameStep = content::INTRO_STEP_RATE / 60;
        shell.introPhase += content::INTRO_CLOCK_RATE / 60;
    }
    return (wallSeconds() - t0) * 1000 / FRAMES;
}

double readerFrameMs() {
    app::enterReader();
    const double t0 = wallSeconds();
    for (int n = 0; n < FRAMES; ++n) app::runReaderFrame();
    return (wallSeconds() - t0) * 1000 / FRAMES;
}

// Times faster than real time; 0 when the file does not load.
double songSpeed(const char* path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    XmSong* song = XmLoadSongFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()));
    if (!song) return 0;
    MixRing ring;
    XmStartRing(ring, song, 1);
    const double t0 = wallSeconds();
    for (double frames = 0; frames < SONG_SECONDS * XM_OUTPUT_RATE; frames += XM_BLOCK_FRAMES)
        XmMixBlock(ring);
    const double elapsed = wallSeconds() - t0;
    XmFreeSong(song);
    return SONG_SECONDS / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: speed FILE.xm\n");
        return 2;
    }
    reader::setFramePacing({presentNowhere, frameClock, noSleep});
    platform::waveOutSetSimulated(true);
    XmSetOutputThreadEnabled(false);
    app::prepareProgram();
    const double intro = introFrameMs();
    const double reader = readerFrameMs();
    const double song = songSpeed(argv[1]);
    std::printf("{\"intro_ms\": %.4f, \"reader_ms\": %.4f, \"song_x_realtime\": %.1f}\n", intro,
                reader, song);
    return song > 0 ? 0 : 1;
}
