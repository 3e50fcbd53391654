// The program from start to end: start-up, the waiting, intro and reader loops, shutdown.
// Runs on the main thread and returns the process's exit status.
#pragma once

namespace app {

// 0 after the reader ends; -1 when the display cannot be opened (before any intro frame).
int runProgram();

}  // namespace app
