// Thread priority over the audio layer's priority call, which works on the calling thread without
// initialising any of the layer's subsystems. Called on the thread being raised.
#include "platform/thread.h"

#include <SDL.h>

namespace platform {

bool raiseThreadPriority() { return SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL) == 0; }

}  // namespace platform
