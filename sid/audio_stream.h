// The intro's audio stream. Main thread side.
#pragma once

namespace sid {

// Stops and closes the stream; does nothing when none is open.
void streamStop();

}  // namespace sid
