// quilltool's arguments and its messages about them (see quilltool_args.h).
#include "tools/quilltool_args.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tools {

// Checks the text of arguments and words the complaints about them. The parsers only return false,
// and a command turns that into an exit status by passing a reason, often built with rangeRule or
// unexpected, to usageError; failure is for errors that are not the command line's.
int usageError(const char* command, const std::string& why) {
    std::fprintf(stderr, "quilltool %s: %s (try quilltool %s --help)\n", command, why.c_str(),
                 command);
    return EXIT_USAGE;
}

int failure(const char* command, const std::string& why) {
    std::fprintf(stderr, "quilltool %s: %s\n", command, why.c_str());
    return EXIT_FAILED;
}

std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

std::string unexpected(const char* argument) {
    return "unexpected argument " + quoted(argument);
}

bool wantsHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0) return true;
    return false;
}

bool parseWhole(const char* text, long low, long high, long& value) {
    const std::size_t digits = std::strspn(text, "0123456789");
    // Requiring a digit and then the end refuses the empty text and also the signs and leading
    // spaces that strtol itself would accept.
    if (digits == 0 || text[digits] != '\0') return false;
    // Too many digits saturate at LONG_MAX, which is above every bound.
    const long v = std::strtol(text, nullptr, 10);
    if (v < low || v > high) return false;
    // Written only on success, so a caller's default survives a refusal.
    value = v;
    return true;
}

std::string rangeRule(const std::string& what, long low, long high) {
    return what + " takes " + std::to_string(low) + " to " + std::to_string(high);
}

bool parseSeconds(const char* text, double& seconds) {
    const std::size_t whole = std::strspn(text, "0123456789");
    std::size_t length = whole;
    if (text[length] == '.') {
        const std::size_t fraction = std::strspn(text + length + 1, "0123456789");
        // A point needs digits after it: "2.5" has length 1 + 1 + 1 = 3, while "2." is refused.
        if (fraction == 0) return false;
        length += 1 + fraction;
    }
    if (whole == 0 || text[length] != '\0') return false;
    seconds = std::strtod(text, nullptr);
    return seconds >= MIN_RENDER_SECONDS && seconds <= MAX_RENDER_SECONDS;
}

}  // namespace tools
