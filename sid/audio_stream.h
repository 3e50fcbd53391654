// The intro's audio stream: 44100 Hz 16-bit mono through the wave output, two 160 ms buffers
// that take turns, each refilled with the player's next 8 ticks when it comes back. streamStart,
// streamResume and streamStop run on the main thread; refills run on the wave output's
// completion thread, and streamStop waits for one that is running.
#pragma once
#include <cstdint>

#include "platform/wave_output.h"

namespace sid {

constexpr uint32_t FRAMES_PER_BUFFER = 8;
constexpr uint32_t BUFFER_BYTES = 14112;  // 8 ticks of 882 samples: 160 ms

// The PCM description audioOpen takes: the wave output's own format record.
using PcmFormat = platform::WaveFormat;

// Opens the default output with the stream's completion function; stores the handle only on
// success. Returns 0, -2 (null argument), 1 (device busy), 2 (no such device), 3 (no driver),
// 4 (no memory), 5 (format refused), 6 (synchronous device); 0 without a handle otherwise.
int32_t audioOpen(const PcmFormat* format, platform::WaveDevice* device);

// Opens, primes (ticks 1-8 into buffer A, 9-16 into B) and queues a new stream, leaving the
// device paused. Without a device the buffers are still primed and nothing plays, silently; a
// buffer call that fails on an open device shows the "Error" box.
void streamStart();

// Lets a primed stream play; nothing without a device.
void streamResume();

// Stops and closes the stream and releases its buffers' headers; does nothing when none exists.
// Returns only once no refill is running and none can start.
void streamStop();

}  // namespace sid
