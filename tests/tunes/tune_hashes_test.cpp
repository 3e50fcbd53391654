// The regression net of the tune player: 30 seconds of each embedded tune, rendered tick by tick
// on a fresh machine exactly as `quilltool tune` does, must hash to the value recorded below, so
// any change to the interpreter, the loading or the synthesis that alters one sample shows up.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sid/psid_player.h"
#include "tests/render_hash.h"

namespace {

constexpr int SECONDS = 30;
constexpr int TICKS_PER_SECOND = 50;

std::vector<int16_t> renderTune(const sid::TuneEntry& entry, int ticks) {
    auto machine = std::make_unique<sid::SidMachine>();
    sid::machineReset(*machine, sid::SAMPLE_RATE);
    sid::psidLoad(*machine, entry.image, entry.length);
    sid::tuneInit(*machine, entry.song);
    std::vector<int16_t> out(static_cast<size_t>(ticks) * sid::FRAME_SAMPLES);
    for (int t = 0; t < ticks; ++t)
        sid::renderFrame(*machine, out.data() + static_cast<size_t>(t) * sid::FRAME_SAMPLES,
                         sid::FRAME_SAMPLES);
    return out;
}

}  // namespace

// Recorded from the renders as they stand; a value changes only together with an intended change
// to the sound, and then with the new value recorded in the same commit.
TEST(TuneHashes, ThirtySecondsOfEveryTuneSoundAsRecorded) {
    const uint64_t recorded[12] = {
        // tunes 1 to 12
        0x85ccfbbb05be76d2, 0x2288c1a61e9c7bfe, 0xbf7cc7d691774f28, 0x11c9e29787a5d5f2,
        0x218f744560cc0c2f, 0x4c2fbb093bf201f3, 0x9e07a3f2fa090c1b, 0xf9bf678933d00319,
        0xa3e803c26a41055c, 0x69cb37b0646bb39a, 0xdc9c0443dca60bc3, 0x249da7d4acb12ec1,
    };
    for (uint32_t n = 1; n <= 12; ++n) {
        const sid::TuneEntry* entry = sid::tuneEntry(n);
        ASSERT_NE(entry->image, nullptr) << "tune " << n << " is not embedded";
        const uint64_t hash = renderHash(renderTune(*entry, SECONDS * TICKS_PER_SECOND));
        EXPECT_EQ(hashText(hash), hashText(recorded[n - 1]))
            << "the first " << SECONDS << " s of embedded tune " << n << " render differently";
    }
}
