// The program from start to end: start-up, the waiting, intro and reader loops, shutdown.
// Runs on the main thread and returns the process's exit status.
#pragma once

namespace app {

// 0 after the reader ends; -1 when the display cannot be opened (before any intro frame).
// windowed: a window of the frame's size (enlarged by a whole factor where there is room) instead
// of the whole screen.
int runProgram(bool windowed);

// The steps of runProgram that the offline frame tool runs without a display.
// Start-up's content and tables: everything built before the display opens.
void prepareProgram();

// The reader's entry: song 1 started, the frame cleared, both skin backgrounds built.
void enterReader();

// The reader loop's test, asked once per iteration: false once Escape is newly pressed or the
// quit button was pressed.
bool readerContinues();

// One reader loop iteration, presented and timed through the reader's frame pacing.
void runReaderFrame();

}  // namespace app
