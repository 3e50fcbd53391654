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
#include "tools/quilltool_args.h"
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

constexpr const char* COMMAND = "frame";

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
    if (wantsHelp(argc, argv)) {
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
    std::string scene, out, script;
    double seconds = 0.0;
    bool timeGiven = false;
    const char* at = nullptr;  // checked against the frames the script presents
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--time") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            timeGiven = true;
            if (end == argv[i] || *end != '\0' || !(seconds >= 0 && seconds <= MAX_SECONDS))
                return usageError(COMMAND, "--time takes 0 to 3600 seconds");
        } else if (std::strcmp(argv[i], "--at") == 0 && i + 1 < argc) {
            at = argv[++i];
        } else if (argv[i][0] != '-' && scene.empty()) {
            scene = argv[i];
        } else {
            return usageError(COMMAND, unexpected(argv[i]));
        }
    }
    if (scene.empty()) return usageError(COMMAND, "no frame given: intro or reader");
    if (scene != "intro" && scene != "reader")
        return usageError(COMMAND, "no frame is named " + quoted(scene) + ": intro or reader");
    if (out.empty()) return usageError(COMMAND, "--out is required");
    if (scene == "reader") {
        if (script.empty()) return usageError(COMMAND, "--script is required for the reader");
        if (timeGiven) return usageError(COMMAND, "--time belongs to the intro");
        return composeReaderFrame(script, at, out);
    }
    if (!script.empty() || at) return usageError(COMMAND, "--script and --at belong to the reader");
    composeIntro(seconds);
    return writePng(COMMAND, out, nullptr, gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT,
                    gfx::framePixels(), false);
}

}  // namespace tools
