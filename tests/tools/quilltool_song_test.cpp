// Renders fixture songs with `quilltool song` as a user would and checks the WAV by its numbers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "assets/songs/embedded_songs.h"
#include "tests/module/fixture_songs.h"

namespace {

// Each test writes fixture modules to disk, runs the tool on them through the shell and judges the
// WAV by peak, RMS level and the largest step between frames. renderFixture is the usual path: it
// saves the module, calls runSong and has readWav fill a Wav. Samples are interleaved, and the
// measurements take two channels for granted, so frame i of channel c is at 2 * i + c. Every
// runSong call writes the same stdout.txt and stderr.txt, so their text must be read before the
// next run.
struct Wav {
    int channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;  // interleaved
};

// A file that cannot be opened gives an empty vector, just as an empty file does; the bad-input
// test relies on this to show that no WAV was written.
std::vector<uint8_t> readAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Reads n bytes, lowest first: 44 AC 00 00 gives 0xAC44, which is 44100. The caller keeps at + n
// within the buffer and n at 4 or less.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= uint32_t{b[at + i]} << (8 * i);
    return v;
}

// Accepts only the plain layout, a 44-byte header with the data chunk at byte 36; a WAV with
// another chunk before its data is refused. On false, w.samples is still empty.
bool readWav(const std::string& path, Wav& w) {
    const std::vector<uint8_t> b = readAll(path);
    if (b.size() < 44 || std::string(b.begin(), b.begin() + 4) != "RIFF" ||
        std::string(b.begin() + 36, b.begin() + 40) != "data")
        return false;
    w.channels = static_cast<int>(le(b, 22, 2));
    w.rate = static_cast<int>(le(b, 24, 4));
    w.bits = static_cast<int>(le(b, 34, 2));
    const uint32_t bytes = le(b, 40, 4);
    // The size must match exactly, so a file cut short fails, and so does one with bytes after its
    // data.
    if (b.size() != 44 + bytes) return false;
    for (size_t i = 44; i + 1 < b.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(le(b, i, 2)));
    return true;
}

// CTest runs each test in its own process, several at once: each process gets a directory of its
// own, removed when it ends.
std::string tempPath(const std::string& name) {
    struct Dir {
        std::filesystem::path path =
            std::filesystem::path(::testing::TempDir()) / ("qm_song_" + std::to_string(::getpid()));
        Dir() { std::filesystem::create_directories(path); }
        ~Dir() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // Made on the first call and destroyed when the process exits normally, so every path handed
    // out stays valid for the whole run.
    static const Dir dir;
    return (dir.path / name).string();
}

// Runs quilltool song with the arguments; its exit status, and its standard error in `err`.
int runSong(const std::string& args, std::string* err = nullptr) {
    const std::string errPath = tempPath("stderr.txt");
    const std::string cmd = std::string(QUILLTOOL) + " song " + args + " 2>" + errPath + " >" +
                            tempPath("stdout.txt");
    // The shell splits args at spaces, so paths go in unquoted. system() returns a wait status
    // rather than the plain exit code; callers compare it with zero.
    const int status = std::system(cmd.c_str());
    if (err) {
        const std::vector<uint8_t> e = readAll(errPath);
        err->assign(e.begin(), e.end());
    }
    return status;
}

// The EXPECTs do not stop the test: after a failed run the Wav comes back without samples. Callers
// must therefore assert the sample count before they index into it.
Wav renderFixture(const std::string& name, const XmFileSong& song, double seconds) {
    const std::string xm = tempPath(name + ".xm"), wav = tempPath(name + ".wav");
    EXPECT_TRUE(xmWriteFile(xm, xmWrite(song)));
    EXPECT_EQ(runSong(xm + " --seconds " + std::to_string(seconds) + " --out " + wav), 0) << name;
    Wav w;
    EXPECT_TRUE(readWav(wav, w)) << name;
    return w;
}

// Covers frames from up to but not including to, which must be greater than from. The sum is a
// double because three squares of 32767 already overflow an int.
double rms(const std::vector<int16_t>& s, size_t from, size_t to, int channel) {
    double sum = 0;
    for (size_t i = from * 2 + channel; i < to * 2; i += 2) sum += double(s[i]) * s[i];
    return std::sqrt(sum / double(to - from));
}

TEST(SongRender, FixturesPlayAtMusicalLevelsEverySecond) {
    const struct {
        const char* name;
        XmFileSong song;
    } songs[] = {{"chords", xmChordSong()}, {"amiga", xmAmigaSong()}, {"wide", xmWideSong()}};
    for (const auto& s : songs) {
        const Wav w = renderFixture(s.name, s.song, 20);
        EXPECT_EQ(w.channels, 2);
        EXPECT_EQ(w.rate, 44100);
        EXPECT_EQ(w.bits, 16);
        // 1,764,000 samples. This has to be an ASSERT, because the per-second levels below index
        // up to the last frame.
        ASSERT_EQ(w.samples.size(), 20u * 44100 * 2) << s.name;
        int peak = 0, clipped = 0;
        for (int16_t x : w.samples) {
            peak = std::max(peak, std::abs(int{x}));
            clipped += x == 32767 || x == -32768;
        }
        EXPECT_GT(peak, 4000) << s.name;
        EXPECT_EQ(clipped, 0) << s.name;
        // Peak alone would pass a song that falls silent halfway or plays on one side only, so
        // each second of each channel has to sound.
        for (int second = 0; second < 20; ++second)
            for (int c = 0; c < 2; ++c)
                EXPECT_GT(rms(w.samples, second * 44100, (second + 1) * 44100, c), 300.0)
                    << s.name << " second " << second << " channel " << c;
    }
}

// A looped sine at C-4: forward over one period of 100 samples (83.63 Hz), ping-pong over half a
// period (41.8 Hz). A click at a loop point would be a step far above the wave's steepest slope;
// the note's start is a 128-frame ramp from silence.
TEST(SongRender, LoopedSineHasNoClicks) {
    for (bool pingPong : {false, true}) {
        const char* name = pingPong ? "ping-pong" : "forward";
        const Wav w = renderFixture(pingPong ? "sine_pingpong" : "sine", xmSineSong(pingPong), 3);
        ASSERT_EQ(w.samples.size(), 3u * 44100 * 2);
        const double amplitude = 16000.0 * 63 / 255;
        const double hz = 8363.0 / (pingPong ? 200 : 100);
        // The steepest change of a sine from one frame to the next, amplitude * 2 * pi * hz /
        // rate: about 47.1 for the forward loop and 23.6 for ping-pong, with an amplitude of about
        // 3953.
        const double slope = amplitude * 2 * 3.14159265 * hz / 44100;
        int attack = 0, steady = 0;
        // The sample two places back is the same channel one frame earlier, hence the start at 2.
        for (size_t i = 2; i < w.samples.size(); ++i) {
            const int step = std::abs(w.samples[i] - w.samples[i - 2]);
            int& worst = i < 2 * 128 ? attack : steady;
            worst = std::max(worst, step);
        }
        // While the level ramps up, its own rise adds to the wave's slope: 30.9 + 47.1 + 2 allows
        // a step of about 80 in the forward case.
        EXPECT_LE(attack, amplitude / 128 + slope + 2) << name;
        EXPECT_LE(steady, slope * 1.05 + 2) << name;
        // The lower bound keeps silence, or a wave too quiet or too low in pitch, from passing as
        // free of clicks.
        EXPECT_GT(steady, slope * 0.95) << name;
        EXPECT_NEAR(rms(w.samples, 44100, 2 * 44100, 0), amplitude / std::sqrt(2.0), 20.0) << name;
        EXPECT_NEAR(rms(w.samples, 44100, 2 * 44100, 1), amplitude / std::sqrt(2.0), 20.0) << name;
    }
}

TEST(SongRender, BadInputGetsOneLineAndAFailure) {
    const std::vector<uint8_t> good = xmWrite(xmChordSong());
    const std::string truncated = tempPath("truncated.xm"), wav = tempPath("bad.wav");
    ASSERT_TRUE(xmWriteFile(truncated, std::vector<uint8_t>(good.begin(), good.begin() + 5000)));
    // No file may be left here beforehand, since the empty read after the loop has to prove that
    // none of the cases wrote one.
    std::remove(wav.c_str());
    const std::string cases[] = {
        truncated + " --out " + wav, tempPath("missing.xm") + " --out " + wav, "7 --out " + wav,
        "12 --out " + wav,           truncated + " --seconds 0 --out " + wav,  truncated};
    for (const std::string& args : cases) {
        std::string err;
        EXPECT_NE(runSong(args, &err), 0) << args;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args << ": " << err;
        // rfind with position 0 can match only at the very start, so this tests the prefix.
        EXPECT_EQ(err.rfind("quilltool song: ", 0), 0u) << err;
    }
    EXPECT_TRUE(readAll(wav).empty());
    EXPECT_EQ(runSong("--help"), 0);
    const std::vector<uint8_t> usage = readAll(tempPath("stdout.txt"));
    EXPECT_NE(std::string(usage.begin(), usage.end()).find("usage: quilltool song"),
              std::string::npos);
}

TEST(SongRender, EmbeddedSongsRenderOnceTheyAreBuiltIn) {
    const std::string wav = tempPath("embedded.wav");
    std::string err;
    const int status = runSong("1 --seconds 1 --out " + wav, &err);
    // Both builds are covered: without the embedded module the tool must fail and say so, with it
    // one second must render.
    if (assets::songModule(1) == nullptr) {
        EXPECT_NE(status, 0);
        EXPECT_NE(err.find("not embedded"), std::string::npos) << err;
    } else {
        EXPECT_EQ(status, 0) << err;
        Wav w;
        EXPECT_TRUE(readWav(wav, w));
        EXPECT_EQ(w.samples.size(), 44100u * 2);
    }
}

// The renderers start without the display and sound libraries: the dynamic loader's own log of
// the files it opens names the C library but no SDL.
TEST(SongRender, RenderersLoadNoDisplayOrSoundLibrary) {
    const std::string log = tempPath("loader.txt");
    const std::string commands[] = {"song 1 --seconds 1", "tune 1 --seconds 1"};
    for (const std::string& command : commands) {
        const std::string cmd = "LD_DEBUG=files " + std::string(QUILLTOOL) + " " + command +
                                " --out " + tempPath("loader.wav") + " 2>" + log;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << command;
        const std::vector<uint8_t> bytes = readAll(log);
        const std::string text(bytes.begin(), bytes.end());
        // Shows that the loader really wrote its log; with an empty log, the search for SDL below
        // would pass without testing anything.
        EXPECT_NE(text.find("libc.so"), std::string::npos) << command;
        EXPECT_EQ(text.find("libSDL"), std::string::npos) << command;
    }
}

}  // namespace
