// quilltool frame reader: the reader's frames composed offline from a script of per-frame input.
#pragma once
#include <string>

namespace tools {

// Runs the script file's frames through the real reader loop and writes the presented frame
// number `at` (1-based text; null for the last) to out. Returns the process's exit status, after
// one line on standard error: EXIT_FAILED for a script that cannot be read or has a bad line,
// EXIT_USAGE for an `at` that is not one of the frames the script presents.
int composeReaderFrame(const std::string& scriptPath, const char* at, const std::string& out);

// The script format, for --help.
extern const char* const READER_SCRIPT_HELP;

}  // namespace tools
