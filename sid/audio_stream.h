// The intro's audio stream. Main thread side.
#pragma once

namespace sid {

// Opens, primes and queues a new stream, leaving the device paused.
void streamStart();

// Lets a primed stream play.
void streamResume();

// Stops and closes the stream; does nothing when none is open.
void streamStop();

}  // namespace sid
