// The clock over the page's high-resolution time, counted from the epoch so that every opening of
// the issue seeds differently, and sleeping on the browser's timers. Main thread (the page has no
// other).
#include <emscripten.h>

#include "platform/clock.h"

namespace platform {
namespace {

EM_JS(double, pageSeconds, (), { return (performance.timeOrigin + performance.now()) / 1000; });

}  // namespace

double now() { return pageSeconds(); }

// The loops' 1 ms pauses only pace a frame, and presenting already waits for the browser's next
// one; a real timer that short is stretched to about 4 ms, so those cost nothing here. Longer
// pauses give the page back to the browser for their length.
void sleepMs(int ms) {
    if (ms > 1) emscripten_sleep(static_cast<unsigned>(ms));
}

}  // namespace platform
