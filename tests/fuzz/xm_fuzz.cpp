// Fuzz entry of the XM loader: whatever loads is mixed for 50 blocks (about a second) from its
// start, as the output ring would, and freed. Every mixing path the processor has is fuzzed: the
// first byte of the module's name, which the loader skips, chooses one. Linked into the libFuzzer
// target of a FUZZ build and into the replay program that make test runs over the seeds and the
// crashers found.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "module/mixer.h"
#include "module/xm_loader.h"

namespace {
constexpr int MIXED_BLOCKS = 50;
constexpr size_t PATH_BYTE = 17;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX) return 0;
    if (size > PATH_BYTE) {
        const std::vector<XmMixPath> paths = XmMixPathsAvailable();
        XmUseMixPath(paths[data[PATH_BYTE] % paths.size()]);
    }
    XmSong* song = XmLoadSongFromMemory(data, static_cast<int32_t>(size));
    if (!song) return 0;
    MixRing ring;
    XmStartRing(ring, song);
    for (int b = 0; b < MIXED_BLOCKS; ++b) XmMixBlock(ring);
    XmFreeSong(song);
    return 0;
}
