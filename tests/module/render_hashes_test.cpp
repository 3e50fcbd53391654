// The regression net of the module player: 30 seconds of each embedded song and each fixture song,
// mixed block by block from its start exactly as `quilltool song` renders it, must hash to the
// value recorded below, through each way of mixing the processor offers. Any change to loading,
// ticking, effects or mixing that alters one sample shows up here, so a faster mixer can be checked
// against today's sound bit for bit.
#include <gtest/gtest.h>

#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/mixer.h"
#include "tests/module/fixture_songs.h"
#include "tests/module/test_songs.h"
#include "tests/render_hash.h"

namespace {

constexpr int SECONDS = 30;

// The first `frames` stereo frames of the song, mixed whole block by whole block.
std::vector<int16_t> renderSong(XmSong* song, int frames) {
    MixRing ring;
    XmStartRing(ring, song);
    std::vector<int16_t> out;
    while (static_cast<int>(out.size()) < frames * 2) {
        const int block = ring.nextBlock;
        XmMixBlock(ring);
        const int16_t* first =
            ring.output.data() + static_cast<size_t>(block) * XM_BLOCK_FRAMES * 2;
        out.insert(out.end(), first, first + XM_BLOCK_FRAMES * 2);
    }
    out.resize(static_cast<size_t>(frames) * 2);
    return out;
}

struct Render {
    const char* name;
    std::vector<uint8_t> module;
    uint64_t hash;
};

std::vector<uint8_t> embeddedModule(int n) {
    const uint8_t* data = assets::songModule(n);
    return std::vector<uint8_t>(data, data + assets::songModuleLength(n));
}

}  // namespace

// Recorded from the renders as they stand; a value changes only together with an intended change
// to the sound, and then with the new value recorded in the same commit.
TEST(RenderHashes, ThirtySecondsOfEverySongSoundAsRecorded) {
    const Render renders[] = {
        {"embedded song 1", embeddedModule(1), 0xff975dd70279320e},
        {"embedded song 2", embeddedModule(2), 0x21dfda68afe81d6d},
        {"embedded song 3", embeddedModule(3), 0x77534173b1c32745},
        {"embedded song 4", embeddedModule(4), 0x19251c2f1ca49890},
        {"fixture chords", xmWrite(xmChordSong()), 0x9c25cda20f136e30},
        {"fixture amiga", xmWrite(xmAmigaSong()), 0xbed833ee3f01d899},
        {"fixture wide", xmWrite(xmWideSong()), 0x49afd652501bd3bb},
        {"fixture sine", xmWrite(xmSineSong(false)), 0x60ba55f32cdd5475},
        {"fixture sine ping-pong", xmWrite(xmSineSong(true)), 0xefc0bf99811253d5},
    };
    for (const XmMixPath path : XmMixPathsAvailable()) {
        const MixPathChoice choice(path);
        for (const Render& r : renders) {
            SongPtr song = loadBytes(r.module);
            ASSERT_NE(song, nullptr) << r.name << " does not load";
            const uint64_t hash = renderHash(renderSong(song.get(), SECONDS * XM_OUTPUT_RATE));
            EXPECT_EQ(hashText(hash), hashText(r.hash))
                << "the first " << SECONDS << " s of " << r.name << " render differently through "
                << XmMixPathName(path);
        }
    }
}
