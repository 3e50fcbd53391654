// Song control through the Linux backend's audio layer: without any device, and through its
// file-backed driver at real time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "module/output.h"
#include "module/song_control.h"
#include "platform/wave_output.h"
#include "tests/module/embedded_path.h"
#include "tests/module/song_control_fixture.h"

namespace {

// Without any audio device the song loads and stays silent, and nothing waits.
TEST_F(SongControl, WithoutAnAudioDeviceCarriesOnSilently) {
    platform::waveOutSetSimulated(false);
    const char* before = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(PlayModuleSong(2), 4);
    EXPECT_FALSE(XmPlay());
    EXPECT_EQ(XmAudiblePosition(), (PositionRecord{0, 0}));
    EXPECT_TRUE(XmStop());
    EXPECT_TRUE(XmFree());
    if (before)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// Through the audio layer's file-backed driver, at real time with the output thread: what the
// device plays is, sample for sample, the song mixed offline from its start (after the silence the
// device plays while the ring is pre-filled).
TEST_F(SongControl, TheDevicePlaysTheSongAsMixedOffline) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "song_control_played.raw";
    platform::waveOutSetSimulated(false);
    XmSetOutputThreadEnabled(true);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ASSERT_EQ(PlayModuleSong(2), 4);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    XmStop();
    unsetenv("SDL_AUDIODRIVER");

    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
    fs::remove(file);
    std::vector<int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    // The layer may play a buffer of silence between the reset and the close.
    while (!played.empty() && played.back() == 0) played.pop_back();
    SongPtr song = embeddedSong(2);
    MixRing ring;
    XmStartRing(ring, song.get());
    std::vector<int16_t> mixed;
    while (mixed.size() < played.size()) {
        const int16_t* block = ring.output.data() + size_t(ring.nextBlock) * XM_BLOCK_FRAMES * 2;
        XmMixBlock(ring);
        mixed.insert(mixed.end(), block, block + XM_BLOCK_FRAMES * 2);
    }
    const auto firstSound = [](const std::vector<int16_t>& v) {
        return std::find_if(v.begin(), v.end(), [](int16_t x) { return x != 0; }) - v.begin();
    };
    const size_t p = firstSound(played), m = firstSound(mixed);
    ASSERT_LT(p, played.size());
    const size_t compared = played.size() - p;
    ASSERT_GT(compared, size_t{2 * XM_OUTPUT_RATE * 2}) << "less than 2 s captured";
    size_t differing = 0;
    for (size_t i = 0; i < compared; ++i) differing += played[p + i] != mixed[m + i];
    EXPECT_EQ(differing, 0u) << "of " << compared << " samples";
}

}  // namespace
