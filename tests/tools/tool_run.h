// Runs quilltool as a user would, for the tests of its files and its arguments.
#pragma once
#include <string>
#include <vector>

enum class Limit { NONE, SMALL_FILES, UNPRIVILEGED };

struct ToolRun {
    int status = -1;  // the exit status, or -1 when the tool did not exit by itself
    std::string out;
    std::string err;
};

// Runs quilltool with `args`, its standard output and standard error caught. SMALL_FILES stops
// any file from growing past 16 KB, as a full disk would (the write fails rather than the process
// dying); UNPRIVILEGED runs it as an ordinary user, for whom directory permissions hold. A tool
// still running after 20 s is killed, which the status shows.
ToolRun runTool(const std::vector<std::string>& args, Limit limit = Limit::NONE);

// The number of lines in text.
int lines(const std::string& text);
