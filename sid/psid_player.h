// The intro's tune player: the twelve embedded tunes and their selection. Main thread.
#pragma once
#include <cstdint>

namespace sid {

// Stops the stream; then, for n in 1..12, rebuilds the machine for tune n and starts its stream.
void selectTune(uint32_t n);

}  // namespace sid
