// Tune player: not built yet; the intro already selects tunes through it.
#include "sid/psid_player.h"

namespace sid {

void selectTune(uint32_t) {}

}  // namespace sid
