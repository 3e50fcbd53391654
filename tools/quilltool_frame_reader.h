// quilltool frame reader: the reader's frames composed offline from a script of per-frame input.
#pragma once
#include <string>

namespace tools {

// Runs the script file's frames through the real reader loop and writes the presented frame
// number `at` (1-based; 0 for the last) to out. Returns the process's exit status: 2 with one
// line on standard error for a bad script or a frame that was never presented.
int composeReaderFrame(const std::string& scriptPath, long at, const std::string& out);

// The script format, for --help.
extern const char* const READER_SCRIPT_HELP;

}  // namespace tools
