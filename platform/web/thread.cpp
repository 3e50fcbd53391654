// A page has no thread priorities to ask for.
#include "platform/thread.h"

namespace platform {

bool raiseThreadPriority() { return false; }

}  // namespace platform
