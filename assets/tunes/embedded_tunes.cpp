// The tune images arrive with the tunes themselves; until then there are none.
#include "assets/tunes/embedded_tunes.h"

namespace assets {

const uint8_t* tuneImage(int) { return nullptr; }
uint32_t tuneImageLength(int) { return 0; }

}  // namespace assets
