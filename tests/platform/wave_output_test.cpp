// Wave output through the audio layer's file-backed driver, which writes what is played to a file
// at about real time: queue order, completions, pause, reset, loops, position and failures; and
// simulated devices, which play only when told.
#include "platform/wave_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr WaveFormat MONO16{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};

// Collects completions; the owner waits for a number of them.
struct Completions {
    std::mutex lock;
    std::condition_variable arrived;
    std::vector<WaveHeader*> headers;
    std::vector<std::thread::id> threads;
    std::vector<uint32_t> flags;
    // Called from inside a completion; used to requeue.
    void (*then)(WaveDevice, WaveHeader*, Completions&) = nullptr;
    int requeues = 0;

    bool waitFor(size_t n, std::chrono::milliseconds timeout = 3000ms) {
        std::unique_lock<std::mutex> guard(lock);
        return arrived.wait_for(guard, timeout, [&] { return headers.size() >= n; });
    }
    size_t count() {
        std::lock_guard<std::mutex> guard(lock);
        return headers.size();
    }
};

void onDone(WaveDevice device, uint32_t message, uintptr_t instance, uintptr_t param1,
            uintptr_t) {
    if (message != WOM_DONE) return;
    auto& c = *reinterpret_cast<Completions*>(instance);
    auto* header = reinterpret_cast<WaveHeader*>(param1);
    if (c.then) c.then(device, header, c);
    std::lock_guard<std::mutex> guard(c.lock);
    c.headers.push_back(header);
    c.threads.push_back(std::this_thread::get_id());
    c.flags.push_back(header->flags);
    c.arrived.notify_all();
}

// A buffer of one repeated sample value.
struct Buffer {
    std::vector<int16_t> samples;
    WaveHeader header;

    Buffer(size_t count, int16_t value) : samples(count, value) {
        header.data = reinterpret_cast<uint8_t*>(samples.data());
        header.bufferLength = static_cast<uint32_t>(count * 2);
    }
};

class WaveOutput : public ::testing::Test {
protected:
    void SetUp() override {
        file_ = fs::temp_directory_path() /
                ("wave_output_" + std::string(::testing::UnitTest::GetInstance()
                                                  ->current_test_info()
                                                  ->name()) +
                 ".raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    }
    void TearDown() override { fs::remove(file_); }

    void open() {
        ASSERT_EQ(waveOutOpen(&device_, &MONO16, onDone, reinterpret_cast<uintptr_t>(&done_)),
                  MMSYSERR_NOERROR);
    }
    void queue(Buffer& b) {
        ASSERT_EQ(waveOutPrepareHeader(device_, &b.header), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(device_, &b.header), MMSYSERR_NOERROR);
    }
    void close() {
        waveOutReset(device_);
        ASSERT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
        device_ = nullptr;
    }
    // The values of the non-silent samples written to the file, one entry per run of equal ones.
    std::vector<std::pair<int16_t, size_t>> playedRuns() {
        std::ifstream f(file_, std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
        std::vector<std::pair<int16_t, size_t>> runs;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            int16_t v = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                             static_cast<uint8_t>(bytes[i + 1]) << 8);
            if (v == 0) continue;
            if (runs.empty() || runs.back().first != v)
                runs.push_back({v, 1});
            else
                ++runs.back().second;
        }
        return runs;
    }

    fs::path file_;
    WaveDevice device_ = nullptr;
    Completions done_;
};

TEST_F(WaveOutput, OpenRejectsWhatItCannotPlay) {
    struct Case {
        const char* name;
        WaveFormat format;
        uint32_t result;
    };
    const Case cases[] = {
        {"not PCM", {3, 1, 44100, 88200, 2, 16, 0}, WAVERR_BADFORMAT},
        {"no channels", {1, 0, 44100, 0, 0, 16, 0}, WAVERR_BADFORMAT},
        {"three channels", {1, 3, 44100, 264600, 6, 16, 0}, WAVERR_BADFORMAT},
        {"12-bit", {1, 1, 44100, 88200, 2, 12, 0}, WAVERR_BADFORMAT},
        {"block align", {1, 1, 44100, 88200, 4, 16, 0}, WAVERR_BADFORMAT},
        {"byte rate", {1, 1, 44100, 44100, 2, 16, 0}, WAVERR_BADFORMAT},
        {"no rate", {1, 1, 0, 0, 2, 16, 0}, WAVERR_BADFORMAT},
    };
    for (const Case& c : cases) {
        WaveDevice device = nullptr;
        EXPECT_EQ(waveOutOpen(&device, &c.format, nullptr, 0), c.result) << c.name;
        EXPECT_EQ(device, nullptr) << c.name;
    }
    WaveDevice device = nullptr;
    EXPECT_EQ(waveOutOpen(nullptr, &MONO16, nullptr, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(waveOutOpen(&device, nullptr, nullptr, 0), MMSYSERR_INVALPARAM);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_EQ(waveOutOpen(&device, &MONO16, nullptr, 0), MMSYSERR_NODRIVER);
    EXPECT_EQ(device, nullptr);
}

TEST_F(WaveOutput, CallsOnAClosedHandleFail) {
    WaveHeader h;
    uint32_t position = 0;
    EXPECT_EQ(waveOutPrepareHeader(nullptr, &h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutWrite(nullptr, &h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutPause(nullptr), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutGetPosition(nullptr, &position), MMSYSERR_INVALHANDLE);
    char text[256];
    waveOutGetErrorText(MMSYSERR_INVALHANDLE, text, sizeof text);
    EXPECT_GT(std::string(text).size(), 10u);
    waveOutGetErrorText(MMSYSERR_INVALHANDLE, text, 8);
    EXPECT_EQ(std::string(text).size(), 7u);
}

TEST_F(WaveOutput, PlaysInQueueOrderAndCompletesOffTheCallersThread) {
    open();
    Buffer a(2205, 100), b(2205, 200), c(2205, 300);
    queue(a);
    queue(b);
    queue(c);
    ASSERT_TRUE(done_.waitFor(3));
    EXPECT_EQ(done_.headers, (std::vector<WaveHeader*>{&a.header, &b.header, &c.header}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NE(done_.threads[i], std::this_thread::get_id());
        EXPECT_EQ(done_.flags[i] & (WHDR_DONE | WHDR_INQUEUE | WHDR_PREPARED),
                  WHDR_DONE | WHDR_PREPARED);
    }
    // The last header completes when the layer has taken it, and counts as played a buffer later:
    // the position then reaches the bytes queued, and no more.
    uint32_t position = 0;
    for (int i = 0; i < 100 && position < 3u * 4410; ++i) {
        std::this_thread::sleep_for(10ms);
        waveOutGetPosition(device_, &position);
    }
    EXPECT_EQ(position, 3u * 4410);
    close();
    auto runs = playedRuns();
    using Runs = std::vector<std::pair<int16_t, size_t>>;
    EXPECT_EQ(runs, (Runs{{100, 2205}, {200, 2205}, {300, 2205}}));
}

TEST_F(WaveOutput, HeadersMustBePreparedAndStayPreparedWhileQueued) {
    open();
    ASSERT_EQ(waveOutPause(device_), MMSYSERR_NOERROR);
    Buffer a(441, 1);
    EXPECT_EQ(waveOutWrite(device_, &a.header), WAVERR_UNPREPARED);
    queue(a);
    EXPECT_EQ(waveOutWrite(device_, &a.header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(device_, &a.header), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutClose(device_), WAVERR_STILLPLAYING);
    close();
}

TEST_F(WaveOutput, PauseHoldsTheQueueAndRestartPlaysIt) {
    open();
    waveOutPause(device_);
    Buffer a(441, 7);
    queue(a);
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(done_.count(), 0u);
    uint32_t position = 1;
    waveOutGetPosition(device_, &position);
    EXPECT_EQ(position, 0u);
    waveOutRestart(device_);
    EXPECT_TRUE(done_.waitFor(1));
    close();
}

TEST_F(WaveOutput, ResetReturnsEveryQueuedHeaderAsDoneInOrder) {
    open();
    waveOutPause(device_);
    Buffer a(441, 1), b(441, 2), c(441, 3);
    queue(a);
    queue(b);
    queue(c);
    ASSERT_EQ(waveOutReset(device_), MMSYSERR_NOERROR);
    ASSERT_TRUE(done_.waitFor(3));
    EXPECT_EQ(done_.headers, (std::vector<WaveHeader*>{&a.header, &b.header, &c.header}));
    for (uint32_t flags : done_.flags) EXPECT_EQ(flags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    uint32_t position = 1;
    waveOutGetPosition(device_, &position);
    EXPECT_EQ(position, 0u);
    ASSERT_EQ(waveOutClose(device_), MMSYSERR_NOERROR);
    device_ = nullptr;
    EXPECT_TRUE(playedRuns().empty());
}

TEST_F(WaveOutput, LoopsPlayTheirCountAndReturnTogether) {
    open();
    waveOutPause(device_);
    // A two-header loop played three times, then a plain header.
    Buffer a(441, 10), b(441, 20), c(441, 30);
    a.header.flags = WHDR_BEGINLOOP;
    a.header.loops = 3;
    b.header.flags = WHDR_ENDLOOP;
    queue(a);
    queue(b);
    queue(c);
    waveOutRestart(device_);
    ASSERT_TRUE(done_.waitFor(3));
    EXPECT_EQ(done_.headers, (std::vector<WaveHeader*>{&a.header, &b.header, &c.header}));
    close();
    using Runs = std::vector<std::pair<int16_t, size_t>>;
    EXPECT_EQ(playedRuns(), (Runs{{10, 441}, {20, 441}, {10, 441}, {20, 441}, {10, 441},
                                  {20, 441}, {30, 441}}));
}

TEST_F(WaveOutput, EndlessLoopKeepsPlayingUntilReset) {
    open();
    Buffer ring(882, 5);
    ring.header.flags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    ring.header.loops = 0xFFFFFFFF;
    queue(ring);
    // Past its end more than once, in bytes; the layer takes a buffer of its own at a time.
    uint32_t position = 0;
    for (int waited = 0; waited < 2000 && position <= 2u * 1764; waited += 10) {
        std::this_thread::sleep_for(10ms);
        waveOutGetPosition(device_, &position);
    }
    EXPECT_GT(position, 2u * 1764);
    EXPECT_EQ(done_.count(), 0u);
    close();
    EXPECT_EQ(done_.count(), 1u);
}

// The position is what has been heard: it moves on with the clock between the layer's requests
// (a count of bytes handed to the layer jumps a whole 882-byte buffer at each one, ahead of what
// is heard), never runs ahead of the time since playing began, and does move.
TEST_F(WaveOutput, PositionMovesWithTheClockNotInBufferSteps) {
    open();
    waveOutPause(device_);
    Buffer a(44100, 3);
    queue(a);
    using Clock = std::chrono::steady_clock;
    const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    const auto start = Clock::now();
    waveOutRestart(device_);
    uint32_t position = 0, previous = 0;
    auto previousAt = start;
    double elapsed = 0;
    while (elapsed < 0.3) {
        const auto before = Clock::now();
        waveOutGetPosition(device_, &position);
        const auto after = Clock::now();
        elapsed = seconds(after - start);
        ASSERT_LE(position, elapsed * 88200 + 200) << "at " << elapsed << " s";
        ASSERT_LE(position - previous, seconds(after - previousAt) * 88200 + 200)
            << "at " << elapsed << " s";
        previous = position;
        previousAt = before;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_GT(position, 0u);
    EXPECT_EQ(position % 2, 0u);
    close();
}

// Simulated devices open without any audio layer and play, synchronously, exactly what they are
// told to: queue, loops, position and completions as the layer would.
TEST_F(WaveOutput, SimulatedDevicesPlayOnlyWhenAdvanced) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    waveOutSetSimulated(true);
    open();
    waveOutSetSimulated(false);
    Buffer a(441, 10), b(441, 20);
    a.header.flags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    a.header.loops = 3;
    queue(a);
    queue(b);
    struct Step {
        uint32_t frames;
        uint32_t position;  // bytes
        size_t completions;
    };
    const Step steps[] = {
        {0, 0, 0},    {100, 200, 0},  {341, 882, 0}, {882, 2646, 1},  // three passes: returned
        {1, 2648, 1}, {440, 3528, 2}, {1000, 3528, 2},                 // then silence counts nothing
    };
    for (const Step& step : steps) {
        waveOutAdvanceSimulated(step.frames);
        uint32_t position = 1;
        waveOutGetPosition(device_, &position);
        EXPECT_EQ(position, step.position) << "after " << step.frames << " frames";
        if (step.completions) {
            EXPECT_TRUE(done_.waitFor(step.completions));
        }
        EXPECT_EQ(done_.count(), step.completions) << "after " << step.frames << " frames";
    }
    EXPECT_EQ(done_.headers, (std::vector<WaveHeader*>{&a.header, &b.header}));
    Buffer c(441, 30);
    queue(c);
    waveOutPause(device_);
    waveOutAdvanceSimulated(441);
    uint32_t position = 1;
    waveOutGetPosition(device_, &position);
    EXPECT_EQ(position, 3528u);
    waveOutRestart(device_);
    waveOutAdvanceSimulated(441);
    EXPECT_TRUE(done_.waitFor(3));
    close();
    EXPECT_FALSE(fs::exists(file_));
}

// Once sound has flowed, a request the queue cannot fill is missing sound and counts; silence
// before the first sound and after a reset is the owner's and does not.
TEST_F(WaveOutput, ShortfallsAfterSoundHasFlowedCountAsUnderruns) {
    waveOutSetSimulated(true);
    open();
    waveOutSetSimulated(false);
    const uint32_t before = waveOutUnderruns();
    Buffer a(441, 10), b(441, 20);
    struct Step {
        const char* name;
        Buffer* queued;
        uint32_t frames;
        uint32_t underruns;  // since the start
    };
    const Step steps[] = {
        {"nothing queued yet", nullptr, 441, 0},
        {"exactly the queue", &a, 441, 0},
        {"an empty queue after sound", nullptr, 441, 1},
        {"again", nullptr, 100, 2},
        {"half of it there", &b, 882, 3},
    };
    for (const Step& step : steps) {
        if (step.queued) queue(*step.queued);
        waveOutAdvanceSimulated(step.frames);
        EXPECT_EQ(waveOutUnderruns() - before, step.underruns) << step.name;
    }
    waveOutReset(device_);
    waveOutAdvanceSimulated(441);
    EXPECT_EQ(waveOutUnderruns() - before, 3u) << "after a reset";
    close();
}

// Completions may queue again from the completion thread, the way a double-buffered stream
// refills: nothing is held that the calls need.
TEST_F(WaveOutput, CompletionsMayRequeue) {
    done_.then = [](WaveDevice device, WaveHeader* header, Completions& c) {
        if (c.requeues++ < 3) waveOutWrite(device, header);
    };
    open();
    Buffer a(441, 9);
    queue(a);
    ASSERT_TRUE(done_.waitFor(4));
    close();
    EXPECT_EQ(playedRuns(), (std::vector<std::pair<int16_t, size_t>>{{9, 4 * 441}}));
}

}  // namespace
}  // namespace platform
