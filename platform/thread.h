// Thread priority: the one thread setting the program asks of the system. Called by the thread
// whose priority it changes (the module player's output thread).
#pragma once

namespace platform {

// Asks for the highest priority the system grants for the calling thread. Returns false when the
// system refuses (usual for an unprivileged user); the thread then runs at its normal priority.
bool raiseThreadPriority();

}  // namespace platform
