// quilltool frame reader: runs the real reader loop offline. Each script line is one loop
// iteration with the mouse, button, wheel and keys it gives; a simulated clock advances 1/60 s per
// presented frame (wipe frames too), and the song plays on a simulated audio device that moves 735
// frames per presented frame, so the note bars, the ticker and the animated rules come out the
// same on every run.
#include "tools/quilltool_frame_reader.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/program_flow.h"
#include "display/display_window.h"
#include "gfx/frame.h"
#include "platform/keys.h"
#include "platform/video.h"
#include "platform/wave_output.h"
#include "module/output.h"
#include "module/song_control.h"
#include "reader/composition.h"
#include "tools/png_writer.h"
#include "tools/quilltool_args.h"
#include "tools/quilltool_files.h"

namespace tools {

const char* const READER_SCRIPT_HELP =
    "  The script is text, one reader frame per line; '#' starts a comment and blank lines are\n"
    "  ignored. A line is  X Y BUTTON WHEEL [KEY ...] [*N]:\n"
    "    X Y     the mouse position the frame reads (0..799, 0..599)\n"
    "    BUTTON  1 while the left button is down, else 0\n"
    "    WHEEL   the wheel counter (cumulative: each notch away from you adds 1)\n"
    "    KEY     a key held in that frame: Up Down PageUp PageDown Home End F1 F2 Escape;\n"
    "            with a leading '+' when it is newly pressed in that frame\n"
    "    *N      the line stands for N frames\n"
    "  The reader starts as the program enters it (page 11, skin 1, song 1 from its start) and\n"
    "  the script ends early where the program would end (Escape newly pressed, or QUIT).\n"
    "  A simulated clock advances 1/60 s per presented frame, wipe frames included, and the song\n"
    "  plays on a simulated device, 735 audio frames per presented frame.\n";

namespace {

constexpr double FRAME_SECONDS = 1.0 / 60;
constexpr uint32_t AUDIO_FRAMES_PER_FRAME = 735;  // 44100 / 60
constexpr long MAX_REPEAT = 1000000;
constexpr uint64_t MAX_SCRIPT_BYTES = 16 << 20;
constexpr const char* COMMAND = "frame";

struct NamedKey {
    const char* name;
    int vk;
};
constexpr NamedKey SCRIPT_KEYS[] = {
    {"Up", platform::VK_UP},     {"Down", platform::VK_DOWN},  {"PageUp", platform::VK_PRIOR},
    {"PageDown", platform::VK_NEXT}, {"Home", platform::VK_HOME}, {"End", platform::VK_END},
    {"F1", platform::VK_F1},     {"F2", platform::VK_F2},      {"Escape", platform::VK_ESCAPE},
};

// What one frame's queries answer. keys[i] is 0 (up), 1 (held) or 2 (newly pressed).
struct ScriptFrame {
    int x = 0, y = 0, button = 0, wheel = 0;
    int keys[std::size(SCRIPT_KEYS)]{};
    long repeat = 1;
};

bool wholeNumber(const std::string& word, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return !word.empty() && *end == '\0' && value >= low && value <= high;
}

// One non-blank line without its comment; an empty string, or what is wrong with it.
std::string parseLine(const std::string& line, ScriptFrame& f) {
    std::istringstream words(line);
    std::string w;
    long v[4];
    const long low[4] = {0, 0, 0, -1000000000}, high[4] = {799, 599, 1, 1000000000};
    const char* what[4] = {"X from 0 to 799", "Y from 0 to 599", "BUTTON 0 or 1",
                         "WHEEL from -1000000000 to 1000000000"};
    for (int i = 0; i < 4; ++i)
        if (!(words >> w) || !wholeNumber(w, low[i], high[i], v[i]))
            return std::string("expected ") + what[i];
    f.x = static_cast<int>(v[0]);
    f.y = static_cast<int>(v[1]);
    f.button = static_cast<int>(v[2]);
    f.wheel = static_cast<int>(v[3]);
    bool repeated = false;
    while (words >> w) {
        if (repeated) return "nothing may follow *N";
        if (w[0] == '*') {
            if (!wholeNumber(w.substr(1), 1, MAX_REPEAT, f.repeat)) return "*N takes 1 to 1000000";
            repeated = true;
            continue;
        }
        const bool newly = w[0] == '+';
        const std::string name = newly ? w.substr(1) : w;
        size_t k = 0;
        while (k < std::size(SCRIPT_KEYS) && name != SCRIPT_KEYS[k].name) ++k;
        if (k == std::size(SCRIPT_KEYS)) return "unknown key " + quoted(name);
        f.keys[k] = newly ? 2 : 1;
    }
    return "";
}

// The script's frames, or false with the complaint naming the line.
bool parseScript(std::istream& in, std::vector<ScriptFrame>& frames, std::string& why) {
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        ScriptFrame f;
        const std::string wrong = parseLine(line, f);
        if (!wrong.empty()) {
            why = "line " + std::to_string(number) + ": " + wrong;
            return false;
        }
        frames.push_back(f);
    }
    return true;
}

// The simulated screen and clock behind the reader's frame pacing.
struct OfflineScreen {
    double seconds = 0;
    long presented = 0;
    long wanted = 0;  // 0: every frame is kept, so the last one stays; -1: none is
    std::vector<uint32_t> kept = std::vector<uint32_t>(gfx::FRAME_WORDS);
};
OfflineScreen screen;

int presentOffline(const uint32_t* pixels) {
    ++screen.presented;
    if (screen.wanted == 0 || screen.presented == screen.wanted)
        std::copy(pixels, pixels + gfx::FRAME_WORDS, screen.kept.begin());
    screen.seconds += FRAME_SECONDS;
    platform::waveOutAdvanceSimulated(AUDIO_FRAMES_PER_FRAME);
    XmPollOutput();
    return 1;
}

double offlineClock() { return screen.seconds; }
void noSleep(int) {}

// Sets what the frame's mouse, button, wheel and key queries answer.
void applyInput(const ScriptFrame& f) {
    display::DisplayWindowProc(nullptr, platform::WM_MOUSEMOVE, 0,
                               static_cast<intptr_t>(f.y) << 16 | f.x);
    display::DisplayWindowProc(
        nullptr, f.button ? platform::WM_LBUTTONDOWN : platform::WM_LBUTTONUP, 0, 0);
    display::SetWheel(1, f.wheel);
    for (size_t k = 0; k < std::size(SCRIPT_KEYS); ++k) {
        const int vk = SCRIPT_KEYS[k].vk;
        if (f.keys[k] == 2) {
            platform::keyEvent(vk, false);
            platform::keyEvent(vk, true);
        } else if (f.keys[k] == 1) {
            if (platform::GetAsyncKeyState(vk) == 0) {
                platform::keyEvent(vk, true);
                platform::GetAsyncKeyState(vk);  // held, not newly pressed
            }
        } else {
            platform::keyEvent(vk, false);
        }
    }
}

void runScript(const std::vector<ScriptFrame>& frames) {
    for (const ScriptFrame& f : frames)
        for (long n = 0; n < f.repeat; ++n) {
            applyInput(f);
            if (!app::readerContinues()) return;
            app::runReaderFrame();
        }
}

}  // namespace

int composeReaderFrame(const std::string& scriptPath, const char* at, const std::string& out) {
    InputFile input;
    std::string text, why;
    if (!readWholeInput(scriptPath.c_str(), MAX_SCRIPT_BYTES, input, text, why))
        return failure(COMMAND, why);
    std::istringstream script(text);
    std::vector<ScriptFrame> frames;
    if (!parseScript(script, frames, why)) return failure(COMMAND, quoted(scriptPath) + ": " + why);
    // A frame number that is not one keeps no frame; the range it should have been in is told once
    // the script has run.
    long wanted = 0;
    const bool atValid = !at || parseWhole(at, 1, LONG_MAX, wanted);
    screen.wanted = atValid ? wanted : -1;
    reader::setFramePacing({presentOffline, offlineClock, noSleep});
    platform::waveOutSetSimulated(true);
    XmSetOutputThreadEnabled(false);
    app::prepareProgram();
    app::enterReader();
    runScript(frames);
    XmStop();
    XmFree();
    if (screen.presented == 0) return failure(COMMAND, quoted(scriptPath) + " presents no frame");
    if (!atValid || screen.presented < wanted)
        return usageError(COMMAND,
                          rangeRule("--at", 1, screen.presented) + " with " + quoted(scriptPath));
    return writePng(COMMAND, out, &input, gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT, screen.kept.data(),
                    false);
}

}  // namespace tools
