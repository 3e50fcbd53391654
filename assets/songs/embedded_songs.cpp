// The song modules arrive with the songs themselves; until then there are none.
#include "assets/songs/embedded_songs.h"

namespace assets {

const uint8_t* songModule(int) { return nullptr; }
uint32_t songModuleLength(int) { return 0; }

}  // namespace assets
