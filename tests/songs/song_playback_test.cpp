// The embedded songs played through the module player's own loader, engine and mixer and judged
// by their numbers: a few seconds at a few places in each for sound all the way through, no
// sustained saturation and levels in a sane range; a whole round of each for the join where the
// song goes round and for their loudness against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/mixer.h"
#include "module/xm_loader.h"
#include "tests/loudness/loudness.h"

namespace {

struct Rendered {
    std::vector<int16_t> frames;       // left, right
    std::vector<PositionRecord> path;  // song position after each block
};

// Plays song n from the start of order position `order` for about `seconds`.
Rendered render(int n, int order, double seconds) {
    Rendered out;
    XmSong* song = XmLoadSongFromMemory(assets::songModule(n),
                                        static_cast<int32_t>(assets::songModuleLength(n)));
    EXPECT_NE(song, nullptr) << "song " << n;
    if (!song) return out;
    MixRing ring;
    XmStartRing(ring, song);
    song->pendingOrder = order;
    song->pendingRow = 0;
    const int blocks = static_cast<int>(seconds * XM_OUTPUT_RATE / XM_BLOCK_FRAMES) + 1;
    for (int b = 0; b < blocks; ++b) {
        const int index = ring.nextBlock;
        XmMixBlock(ring);
        const int16_t* first =
            ring.output.data() + static_cast<size_t>(index) * XM_BLOCK_FRAMES * 2;
        out.frames.insert(out.frames.end(), first, first + XM_BLOCK_FRAMES * 2);
        out.path.push_back(ring.history[index]);
    }
    XmFreeSong(song);
    return out;
}

double decibels(double sumOfSquares, size_t count) {
    return 10.0 * std::log10(sumOfSquares / (count * 32768.0 * 32768.0) + 1e-12);
}

double rmsDb(const std::vector<int16_t>& s) {
    double e = 0;
    for (int16_t v : s) e += double(v) * v;
    return decibels(e, s.size());
}

// Longest run of 50 ms windows quieter than -50 dBFS, in seconds.
double longestQuiet(const std::vector<int16_t>& s) {
    const size_t window = XM_OUTPUT_RATE / 20 * 2;
    int run = 0, longest = 0;
    for (size_t at = 0; at + window <= s.size(); at += window) {
        double e = 0;
        for (size_t i = at; i < at + window; ++i) e += double(s[i]) * s[i];
        run = decibels(e, window) < -50 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest * 0.05;
}

// Longest run of consecutive saturated samples on either side, and how many there are.
void saturation(const std::vector<int16_t>& s, int& longestRun, size_t& count) {
    longestRun = 0;
    count = 0;
    for (int side = 0; side < 2; ++side) {
        int run = 0;
        for (size_t i = side; i < s.size(); i += 2) {
            const bool hit = s[i] == 32767 || s[i] == -32768;
            count += hit;
            run = hit ? run + 1 : 0;
            longestRun = std::max(longestRun, run);
        }
    }
}

int songLength(int n) {
    const uint8_t* m = assets::songModule(n);
    return m[64] | m[65] << 8;
}

TEST(SongPlayback, EverySongSoundsThroughoutWithoutSaturating) {
    for (int n = 1; n <= 4; ++n) {
        const int length = songLength(n);
        for (int order : {0, length / 3, 2 * length / 3, length - 1}) {
            const Rendered r = render(n, order, 3.0);
            ASSERT_FALSE(r.frames.empty());
            EXPECT_EQ(r.path.front().orderPosition, order) << "song " << n;
            int run = 0;
            size_t clipped = 0;
            saturation(r.frames, run, clipped);
            const double level = rmsDb(r.frames);
            EXPECT_LT(longestQuiet(r.frames), 0.5) << "song " << n << " order " << order;
            EXPECT_LT(run, 16) << "song " << n << " order " << order;
            EXPECT_LT(clipped, r.frames.size() / 10000) << "song " << n << " order " << order;
            EXPECT_GT(level, -36.0) << "song " << n << " order " << order;
            EXPECT_LT(level, -10.0) << "song " << n << " order " << order;
        }
    }
}

// Song n from its start through its first round and AFTER_SEAM seconds beyond. The seam is the
// block in which playback left the last order position; the entry the block in which it first
// reached the position it came back to, so that the join can be held against the first time
// the same pattern began.
struct Round {
    Rendered sound;
    size_t seamBlock = 0;  // 0: the song never came round
    size_t entryBlock = 0;
    int cameBackTo = -1;  // the order position after the last one
};

constexpr double AFTER_SEAM = 12.0;

const Round& firstRound(int n) {
    static Round rounds[4];
    Round& round = rounds[n - 1];
    if (!round.sound.frames.empty()) return round;
    round.sound = render(n, 0, 200.0 + AFTER_SEAM);
    const std::vector<PositionRecord>& path = round.sound.path;
    const int last = songLength(n) - 1;
    for (size_t b = 1; b < path.size() && !round.seamBlock; ++b)
        if (path[b - 1].orderPosition == last && path[b].orderPosition != last) {
            round.seamBlock = b;
            round.cameBackTo = path[b].orderPosition;
        }
    for (size_t b = 1; b < round.seamBlock && !round.entryBlock; ++b)
        if (path[b].orderPosition == round.cameBackTo) round.entryBlock = b;
    const size_t keep = (round.seamBlock + size_t(AFTER_SEAM * XM_OUTPUT_RATE / XM_BLOCK_FRAMES)) *
                        XM_BLOCK_FRAMES * 2;
    if (round.seamBlock && keep < round.sound.frames.size()) round.sound.frames.resize(keep);
    return round;
}

int restartPosition(int n) {
    const uint8_t* m = assets::songModule(n);
    return m[66] | m[67] << 8;
}

double seconds(size_t block) {
    return double(block * XM_BLOCK_FRAMES) / XM_OUTPUT_RATE;
}

// Loudness of the stereo frames between two times of a render, in seconds.
double lufs(const std::vector<int16_t>& frames, double from, double to) {
    const size_t first = size_t(from * XM_OUTPUT_RATE),
                 count = size_t((to - from) * XM_OUTPUT_RATE);
    return loudness::integrated(frames.data() + first * 2, count, 2, XM_OUTPUT_RATE);
}

// The largest step between neighbouring samples of either side within two blocks of `block`.
int largestStepAround(const std::vector<int16_t>& frames, size_t block) {
    int step = 0;
    const size_t from = (block - 2) * XM_BLOCK_FRAMES, to = (block + 2) * XM_BLOCK_FRAMES;
    for (size_t i = from * 2 + 2; i < to * 2; ++i)
        step = std::max(step, std::abs(frames[i] - frames[i - 2]));
    return step;
}

// After its last pattern a song goes on where its restart position points, past the opening
// that leads into the tune, and the join is not heard: no drop in level across it, the same
// start as the first time that pattern began (level and sharpest edge), the song's own level in
// the seconds after it, and no gap.
TEST(SongPlayback, AfterTheLastPatternTheSongGoesOnPastItsIntroWithoutASeam) {
    for (int n = 1; n <= 4; ++n) {
        SCOPED_TRACE("song " + std::to_string(n));
        const Round& r = firstRound(n);
        ASSERT_NE(r.seamBlock, 0u) << "the song never came round";
        EXPECT_EQ(r.cameBackTo, restartPosition(n));
        ASSERT_GT(r.cameBackTo, 0) << "the loop comes back through the opening";

        const std::vector<int16_t>& f = r.sound.frames;
        const double seam = seconds(r.seamBlock), entry = seconds(r.entryBlock);
        const double after = lufs(f, seam, seam + 3);
        EXPECT_GT(after, lufs(f, seam - 3, seam) - 1.0) << "the level drops at the seam";
        EXPECT_NEAR(after, lufs(f, entry, entry + 3), 1.0);
        EXPECT_NEAR(lufs(f, seam, seam + AFTER_SEAM), lufs(f, 0, seam), 2.0)
            << "the song does not come back at its own level";
        EXPECT_LE(largestStepAround(f, r.seamBlock), largestStepAround(f, r.entryBlock) * 5 / 4)
            << "a click at the seam";
        const size_t at = r.seamBlock * XM_BLOCK_FRAMES * 2, span = 3 * XM_OUTPUT_RATE * 2;
        EXPECT_LT(longestQuiet({f.begin() + (at - span), f.begin() + (at + span)}), 0.5) << "a gap";
    }
}

// The reader changes songs with a click on MUSIC 1..4: over a round each, their loudness stays
// within 3 LU.
TEST(SongPlayback, TheFourSongsAreEquallyLoud) {
    std::vector<double> levels;
    for (int n = 1; n <= 4; ++n) {
        const Round& r = firstRound(n);
        ASSERT_NE(r.seamBlock, 0u) << "song " << n;
        levels.push_back(lufs(r.sound.frames, 0, seconds(r.seamBlock)));
    }
    const auto [quietest, loudest] = std::minmax_element(levels.begin(), levels.end());
    EXPECT_LE(*loudest - *quietest, 3.0)
        << "song " << loudest - levels.begin() + 1 << " at " << *loudest << " LUFS, song "
        << quietest - levels.begin() + 1 << " at " << *quietest << " LUFS";
}

}  // namespace
