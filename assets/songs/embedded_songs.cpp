// The four song modules, made from the sources beside this file by xmwrite at build time.
#include "assets/songs/embedded_songs.h"

#include "embedded_songs_data.inc"

namespace assets {

const uint8_t* songModule(int n) {
    if (n < 1 || n > 4) return nullptr;
    return reinterpret_cast<const uint8_t*>(SONG_BYTES[n - 1]);
}

uint32_t songModuleLength(int n) {
    return n < 1 || n > 4 ? 0 : SONG_SIZES[n - 1];
}

}  // namespace assets
