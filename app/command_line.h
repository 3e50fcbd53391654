// The program's command line: what the reader asked for, read before anything else starts.
// Main thread, once, from main.
#pragma once
#include <string>

namespace app {

enum class Request { RUN, HELP, VERSION, MISTAKE };

struct CommandLine {
    Request request = Request::RUN;
    bool windowed = false;  // --window: a window of the frame's size instead of the whole screen
    std::string mistake;    // for MISTAKE: one line saying what was wrong
};

// Reads argv[1..argc-1]. --help and --version win over everything else; any argument that is not
// one of the three options makes a MISTAKE naming it.
CommandLine readCommandLine(int argc, const char* const* argv);

// The texts for --help and --version, each ending in a newline.
std::string usageText();
std::string versionText();

}  // namespace app
