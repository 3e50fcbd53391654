// Thread priority over the system's scheduler. Called on the thread being raised.
#include "platform/thread.h"

#include <windows.h>

namespace platform {

bool raiseThreadPriority() {
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
}

}  // namespace platform
