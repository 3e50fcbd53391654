// Work that runs on threads of its own elsewhere is done on the page's one thread, once a frame:
// a page served without cross-origin isolation has no shared memory, so no threads. Called by the
// video backend after each wait for the browser's next frame; main thread.
#pragma once

namespace platform {

// The function called once a frame after the wave devices' completions (the module player's
// ring refill); null for none.
void setFrameTask(void (*task)());

// Delivers every wave device's completions, then runs the frame task.
void runFrameTasks();

}  // namespace platform
