// The embedded songs played through the module player's own loader, engine and mixer, a few
// seconds at a few places in each, and judged by their numbers: sound all the way through, no
// sustained saturation, levels in a sane range, and the last pattern running into the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/memory_file.h"
#include "module/mixer.h"
#include "module/xm_loader.h"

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

TEST(SongPlayback, TheLastPatternRunsIntoTheFirstWithoutAGap) {
    for (int n = 1; n <= 4; ++n) {
        const int last = songLength(n) - 1;
        const Rendered r = render(n, last, 12.0);
        const auto wrapped =
            std::find_if(r.path.begin(), r.path.end(),
                         [](const PositionRecord& p) { return p.orderPosition == 0; });
        ASSERT_NE(wrapped, r.path.end()) << "song " << n << " never came back to order 0";
        EXPECT_EQ(wrapped[-1].orderPosition, last) << "song " << n;
        EXPECT_LT(longestQuiet(r.frames), 0.5) << "song " << n;
    }
}

}  // namespace
