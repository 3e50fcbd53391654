// The intro's audio stream through the audio layer's file-backed driver: the order in which the
// buffers are primed and refilled, starting again, the missing device and the open result codes.
#include "sid/audio_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "psid_image.h"
#include "sid/psid_player.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

fs::path tempFile(const std::string& tag) {
    return fs::temp_directory_path() /
           ("audio_stream_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            tag + ".raw");
}

void useDiskDriver(const fs::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

std::vector<int16_t> readSamples(const fs::path& file) {
    std::ifstream f(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                          static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    return samples;
}

using Runs = std::vector<std::pair<int16_t, size_t>>;

// The sound from tick 2 of the tick tune on, as runs of equal samples. Silence is left out: tick
// 16 plays at volume 0, and a buffer that a loaded machine refilled late leaves a gap of silence
// that says nothing about the order. Tick 1 is left out for its attack.
// before, if given, receives the number of sounding samples ahead of tick 2.
Runs soundFromTickTwo(const std::vector<int16_t>& samples, size_t* before = nullptr) {
    Runs runs;
    for (int16_t v : samples) {
        if (v == 0) continue;
        if (runs.empty() || runs.back().first != v)
            runs.push_back({v, 1});
        else
            ++runs.back().second;
    }
    // Tick 1's attack passes through 952 too, but only for a sample or two.
    auto tick2 = std::find_if(runs.begin(), runs.end(),
                              [](auto& r) { return r.first == 952 && r.second > 100; });
    if (before) {
        *before = 0;
        for (auto r = runs.begin(); r != tick2; ++r) *before += r->second;
    }
    return Runs(tick2, runs.end());
}

// The runs of ticks 2 to `ticks`: a whole tick of 882 samples each at 476 x (t AND 15).
Runs expectedTicks(size_t ticks) {
    Runs runs;
    for (size_t t = 2; t <= ticks; ++t)
        if (t % 16 != 0) runs.push_back({static_cast<int16_t>(476 * (t % 16)), 882});
    return runs;
}

// Plays the tick tune until the driver has written `ticks` ticks (and a bit of the next).
void playTicks(const std::vector<uint8_t>& image, const fs::path& file, size_t ticks) {
    sid::playTune(image.data(), static_cast<uint32_t>(image.size()), 0);
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (std::chrono::steady_clock::now() < deadline) {
        if (soundFromTickTwo(readSamples(file)).size() > expectedTicks(ticks).size()) break;
        std::this_thread::sleep_for(20ms);
    }
}

// The sound is the tick tune's staircase from its first tick on: buffer A holds ticks 1-8, B
// ticks 9-16, and each refill the next 8, with nothing lost or repeated.
void expectTicksInOrder(const std::vector<int16_t>& samples, size_t ticks) {
    size_t tickOne = 0;
    Runs runs = soundFromTickTwo(samples, &tickOne);
    EXPECT_GT(tickOne, 0u);
    EXPECT_LE(tickOne, 882u);
    Runs expected = expectedTicks(ticks);
    ASSERT_GT(runs.size(), expected.size());
    runs.resize(expected.size());
    EXPECT_EQ(runs, expected);
}

TEST(AudioStream, PrimesAThenBAndRefillsTheBufferThatCameBack) {
    fs::path file = tempFile("play");
    useDiskDriver(file);
    auto image = sid_test::psidImage(sid_test::tickTune());
    playTicks(image, file, 40);  // five buffers: A, B, A, B, A
    sid::streamStop();
    expectTicksInOrder(readSamples(file), 40);
    // Closed: nothing more is written.
    auto size = fs::file_size(file);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(fs::file_size(file), size);
    fs::remove(file);
    sid::streamStop();  // a second stop does nothing
}

TEST(AudioStream, SelectingAgainWhilePlayingStartsFromTheFirstTick) {
    auto image = sid_test::psidImage(sid_test::tickTune());
    fs::path first = tempFile("first"), second = tempFile("second");
    useDiskDriver(first);
    playTicks(image, first, 20);
    // The old stream is stopped inside; a refill of it reaching the new machine would skip ticks.
    useDiskDriver(second);
    playTicks(image, second, 20);
    sid::streamStop();
    expectTicksInOrder(readSamples(second), 20);
    fs::remove(first);
    fs::remove(second);
}

// Stops that land while a refill may be rendering: each must wait for it, and the last tune must
// still start from its first tick.
TEST(AudioStream, RapidReselectionLeavesOnlyTheLastTune) {
    auto image = sid_test::psidImage(sid_test::tickTune());
    fs::path file = tempFile("rapid");
    useDiskDriver(file);
    for (int i = 0; i < 8; ++i) {
        sid::playTune(image.data(), static_cast<uint32_t>(image.size()), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(150 + 23 * i));
    }
    playTicks(image, file, 20);
    sid::streamStop();
    expectTicksInOrder(readSamples(file), 20);
    fs::remove(file);
}

// Without a device a start is silent and puts up no box: a box would wait for a click at every
// tune, behind a full-screen window.
TEST(AudioStream, WithoutADeviceEachStartCarriesOnSilently) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // No display either, so a box would go to standard error instead of waiting for a click.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    auto image = sid_test::psidImage(sid_test::tickTune());
    testing::internal::CaptureStderr();
    for (int start = 0; start < 2; ++start) {
        sid::playTune(image.data(), static_cast<uint32_t>(image.size()), 0);
        sid::streamStop();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("Error"), std::string::npos) << err;
}

TEST(AudioStream, OpenResultCodes) {
    const sid::PcmFormat good{1, 1, 44100, 88200, 2, 16, 0};
    const sid::PcmFormat twelveBit{1, 1, 44100, 88200, 2, 12, 0};
    platform::WaveDevice device = nullptr;
    EXPECT_EQ(sid::audioOpen(nullptr, &device), -2);
    EXPECT_EQ(sid::audioOpen(&good, nullptr), -2);
    EXPECT_EQ(sid::audioOpen(&twelveBit, &device), 5);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(sid::audioOpen(&good, &device), 3);
    EXPECT_EQ(device, nullptr);
    fs::path file = tempFile("open");
    useDiskDriver(file);
    ASSERT_EQ(sid::audioOpen(&good, &device), 0);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(platform::waveOutClose(device), platform::MMSYSERR_NOERROR);
    fs::remove(file);
}

}  // namespace
