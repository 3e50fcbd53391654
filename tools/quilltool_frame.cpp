// quilltool frame intro: composes the intro frame the program would show at a given time, by
// running the real intro steps at a steady 60 frames per second on a simulated clock. Starts from
// the cleared intro background rather than the noise the program shows before its first frame.
// quilltool frame reader hands over to quilltool_frame_reader.cpp.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "content/content_store.h"
#include "content/shell_state.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "gfx/intro_effects.h"
#include "gfx/intro_text.h"
#include "tools/png_writer.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"
#include "tools/quilltool_frame_reader.h"

namespace tools {
namespace {

constexpr double FRAMES_PER_SECOND = 60.0;
constexpr double MAX_SECONDS = 3600.0;

double simulatedSeconds = 0.0;
double simulatedClock() {
    return simulatedSeconds;
}

int usage(const char* why) {
    std::fprintf(stderr, "quilltool frame: %s (try quilltool frame --help)\n", why);
    return 2;
}

// Runs frames at t = 0, 1/60, ... up to seconds; the last one is left composed in the frame.
void composeIntro(double seconds) {
    content::allocateContentStore();
    content::fillContentStore();
    content::buildIssueTexts();
    gfx::PrepareScrollerFont();
    gfx::InitStars();
    gfx::setIntroClock(simulatedClock);
    gfx::setScrollPauseUntil(0.0);
    gfx::ClearIntroFrame();
    content::ShellState& shell = content::shellState();
    const long frames = static_cast<long>(seconds * FRAMES_PER_SECOND);
    for (long n = 0; n <= frames; ++n) {
        simulatedSeconds = n / FRAMES_PER_SECOND;
        gfx::DrawRasterBars();
        gfx::UpdateWaveTables();
        gfx::DrawStars();
        gfx::DrawTitleLines();
        gfx::DrawScroller();
        if (n == frames) break;
        gfx::ClearIntroFrame();
        shell.introFrameStep = content::INTRO_STEP_RATE / FRAMES_PER_SECOND;
        shell.introPhase += content::INTRO_CLOCK_RATE / FRAMES_PER_SECOND;
    }
}

}  // namespace

int runFrame(int argc, char** argv) {
    std::string scene, out, script;
    double seconds = 0.0;
    bool timeGiven = false;
    long at = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf(
                "usage: quilltool frame intro [--time S] --out FILE.png\n"
                "       quilltool frame reader --script FILE [--at N] --out FILE.png\n"
                "  intro: the intro frame shown S seconds (default 0, at most 3600) after the\n"
                "  intro starts, run at 60 frames per second\n"
                "  reader: the last frame the script presents, or with --at the Nth (1-based;\n"
                "  the frames of page wipes count)\n%s",
                READER_SCRIPT_HELP);
            return 0;
        }
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            timeGiven = true;
            if (end == argv[i] || *end != '\0' || !(seconds >= 0 && seconds <= MAX_SECONDS))
                return usage("--time takes seconds from 0 to 3600");
        } else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
            char* end = nullptr;
            at = std::strtol(argv[++i], &end, 10);
            if (end == argv[i] || *end != '\0' || at < 1)
                return usage("--at takes a frame number from 1");
        } else if (argv[i][0] != '-' && scene.empty()) {
            scene = argv[i];
        } else {
            return usage((std::string("unexpected argument '") + argv[i] + "'").c_str());
        }
    }
    if (scene == "reader") {
        if (script.empty() || out.empty()) return usage("needs reader --script FILE --out FILE.png");
        if (timeGiven) return usage("--time belongs to the intro");
        return composeReaderFrame(script, at, out);
    }
    if (scene.empty() || out.empty()) return usage("needs intro or reader, and --out FILE.png");
    if (scene != "intro") return usage(("no frame named '" + scene + "'").c_str());
    if (!script.empty() || at != 0) return usage("--script and --at belong to the reader");
    composeIntro(seconds);
    const std::vector<uint8_t> png =
        encodePng(gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT, gfx::framePixels(), false, 0);
    if (std::string error; !writeOutput(out, nullptr, png.data(), png.size(), error)) {
        std::fprintf(stderr, "quilltool frame: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace tools
