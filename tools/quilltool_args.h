// How quilltool's commands read their arguments and say what went wrong, one way for all of them:
// a wrong argument is a usage error (exit status 2), a file or content that cannot be used is a
// failure (exit status 1), and either is one line on standard error that names the command and
// quotes every file name and argument alike. Used by every subcommand.
#pragma once
#include <string>

namespace tools {

constexpr int EXIT_FAILED = 1;
constexpr int EXIT_USAGE = 2;

// Prints "quilltool COMMAND: WHY (try quilltool COMMAND --help)"; returns EXIT_USAGE.
int usageError(const char* command, const std::string& why);
// Prints "quilltool COMMAND: WHY"; returns EXIT_FAILED.
int failure(const char* command, const std::string& why);

// A file name or an argument as every message shows it: in single quotes.
std::string quoted(const std::string& text);
// "unexpected argument 'ARG'".
std::string unexpected(const char* argument);

// True when one of the arguments after argv[0] is --help.
bool wantsHelp(int argc, char** argv);

// A whole decimal number (digits only) from low to high, or false.
bool parseWhole(const char* text, long low, long high, long& value);
// "WHAT takes LOW to HIGH", the one way a range error reads.
std::string rangeRule(const std::string& what, long low, long high);

// The bounds and the default of tune's and song's --seconds, and the one way it may be written: a
// plain decimal number (digits, then perhaps a point and more digits), no sign, exponent or
// hexadecimal.
constexpr double MIN_RENDER_SECONDS = 0.001;
constexpr double MAX_RENDER_SECONDS = 3600;
constexpr double DEFAULT_RENDER_SECONDS = 10;
constexpr const char* SECONDS_RULE =
    "--seconds takes a plain decimal number from 0.001 to 3600, such as 10 or 2.5";
// The number text gives, or false when it is not written as above or lies outside the bounds.
bool parseSeconds(const char* text, double& seconds);

}  // namespace tools
