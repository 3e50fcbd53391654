// Reading the command line and the texts it answers with. Main thread only.
#include "app/command_line.h"

#include <string_view>

#include "assets/pages/compiled_pages.h"

#ifndef QUILLMARK_VERSION
// Has to be a quoted string literal, because versionText joins it to its neighbours by literal
// concatenation; a bare 1.2 would not compile.
#define QUILLMARK_VERSION "unknown"
#endif

namespace app {

// One pass from left to right: a help or version request returns at once, while a mistake is only
// noted and the scan goes on. So "foo --help" ends as HELP, with the text about foo still in
// mistake.
CommandLine readCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            line.request = Request::HELP;
            return line;
        }
        if (arg == "--version") {
            line.request = Request::VERSION;
            return line;
        }
        if (arg == "--window") {
            // Request::RUN stays set, so a later unknown argument is still caught.
            line.windowed = true;
        } else if (line.request == Request::RUN) {
            // Reached for the first unknown argument only: "foo bar" names foo, since request has
            // left RUN before bar is read.
            line.request = Request::MISTAKE;
            line.mistake = "unknown argument '" + std::string(arg) + "' (see quillmark --help)";
        }
    }
    return line;
}

// The std::string around the issue number makes each + a string join; two plain char pointers
// cannot be added.
std::string usageText() {
    return "Usage: quillmark [--window]\n"
           "Issue " +
           std::string(assets::issueFacts().issueNumber) +
           " of QUILLMARK, the magazine of the scene's release charts. It opens full screen\n"
           "on the display under the pointer; Escape or QUIT ends it.\n"
           "\n"
           "  --window   an 800 x 600 window instead of the whole screen, enlarged by a whole\n"
           "             factor where the screen has room for it\n"
           "  --help     this text\n"
           "  --version  the issue and the program's version\n";
}

std::string versionText() {
    const assets::IssueFacts& facts = assets::issueFacts();
    return "QUILLMARK issue " + std::string(facts.issueNumber) + " of " + facts.releaseDate +
           ", version " QUILLMARK_VERSION "\n";
}

}  // namespace app
