#include "platform/sharp_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace platform {
namespace {

// Every source pixel keeps its exact colour at its block's middle, wherever the sizes meet.
TEST(SharpScale, BlockMiddlesTakeOneSourcePixel) {
    struct Case {
        int32_t source, target;
    };
    for (const Case c :
         {Case{800, 1440}, Case{600, 1080}, Case{800, 800}, Case{800, 1600}, Case{800, 2560}}) {
        const std::vector<ScaleTap> taps = sharpScaleTaps(c.source, c.target);
        ASSERT_EQ(taps.size(), static_cast<size_t>(c.target));
        const double scale = double(c.target) / c.source;
        for (int32_t x = 0; x < c.source; ++x) {
            const auto middle = static_cast<size_t>((x + 0.5) * scale);
            const ScaleTap& t = taps[middle];
            EXPECT_EQ(t.near, x) << c.source << " -> " << c.target << " at " << x;
            EXPECT_TRUE(t.far == x || t.weight == 0) << c.source << " -> " << c.target;
        }
    }
}

// A whole factor is plain repetition, and the taps never leave the source or go backwards.
TEST(SharpScale, TapsStayInTheSourceInOrder) {
    for (const int32_t target : {400, 600, 800, 1200, 1440, 1600, 1920}) {
        const std::vector<ScaleTap> taps = sharpScaleTaps(800, target);
        const bool whole = target % 800 == 0;
        for (size_t t = 0; t < taps.size(); ++t) {
            EXPECT_GE(taps[t].near, 0);
            EXPECT_LE(taps[t].far, 799);
            EXPECT_LE(taps[t].weight, 256u);
            if (t > 0) {
                EXPECT_GE(taps[t].near, taps[t - 1].near) << target;
            }
            if (whole) {
                EXPECT_EQ(taps[t].weight, 0u) << target;
                EXPECT_EQ(taps[t].near, static_cast<int32_t>(t * 800 / target)) << target;
            }
        }
    }
}

// 2 x 2 shown at 3 x 3: enlarged to 4 x 4, the middle row and column fall across the blocks'
// edges and mix each pair half and half, byte by byte with no carry between channels. Padding
// beyond the target's width stays as it was.
TEST(SharpScale, MixesOnlyAcrossBlockEdges) {
    const uint32_t a = 0xFF00FF00, b = 0x00FF00FF;
    const uint32_t source[] = {a, b, b, a};
    constexpr uint32_t PAD = 0x12345678;
    std::vector<uint32_t> target(3 * 4, PAD);
    SharpScale s;
    sharpScaleSetup(s, 2, 2, 3, 3);
    sharpScale(s, reinterpret_cast<const uint8_t*>(source), 8,
               reinterpret_cast<uint8_t*>(target.data()), 16);
    const uint32_t half = 0x80808080;  // 127.5 rounded up
    const std::vector<uint32_t> want = {a, half, b, PAD, half, half, half, PAD, b, half, a, PAD};
    EXPECT_EQ(target, want);
}

// Against the definition: enlarge by the whole factor, then sample linearly at each target pixel's
// centre. Every channel is within one step of the exact value: each pass rounds once, with
// weights in 256ths.
TEST(SharpScale, MatchesEnlargingThenFilteringLinearly) {
    struct Case {
        int32_t sw, sh, tw, th;
    };
    std::mt19937 rng(11);
    for (const Case c : {Case{40, 30, 72, 54}, Case{40, 30, 51, 38}, Case{16, 12, 16, 12},
                         Case{16, 12, 64, 48}, Case{20, 15, 12, 9}}) {
        std::vector<uint32_t> source(static_cast<size_t>(c.sw * c.sh));
        for (auto& p : source) p = rng();
        std::vector<uint32_t> target(static_cast<size_t>(c.tw * c.th));
        SharpScale s;
        sharpScaleSetup(s, c.sw, c.sh, c.tw, c.th);
        sharpScale(s, reinterpret_cast<const uint8_t*>(source.data()), c.sw * 4,
                   reinterpret_cast<uint8_t*>(target.data()), c.tw * 4);
        const int fx = std::max(1, static_cast<int>(std::ceil(double(c.tw) / c.sw - 1e-9)));
        const int fy = std::max(1, static_cast<int>(std::ceil(double(c.th) / c.sh - 1e-9)));
        auto enlarged = [&](int x, int y, int shift) {
            x = std::clamp(x, 0, c.sw * fx - 1);
            y = std::clamp(y, 0, c.sh * fy - 1);
            return double(source[static_cast<size_t>(y / fy * c.sw + x / fx)] >> shift & 0xFF);
        };
        int off = 0;
        for (int y = 0; y < c.th; ++y) {
            for (int x = 0; x < c.tw; ++x) {
                const double u = std::max(0.0, (x + 0.5) * c.sw * fx / c.tw - 0.5);
                const double v = std::max(0.0, (y + 0.5) * c.sh * fy / c.th - 0.5);
                const int u0 = static_cast<int>(u), v0 = static_cast<int>(v);
                const double du = u - u0, dv = v - v0;
                for (int shift = 0; shift < 32; shift += 8) {
                    const double top =
                        enlarged(u0, v0, shift) * (1 - du) + enlarged(u0 + 1, v0, shift) * du;
                    const double bottom = enlarged(u0, v0 + 1, shift) * (1 - du) +
                                          enlarged(u0 + 1, v0 + 1, shift) * du;
                    const double want = top * (1 - dv) + bottom * dv;
                    const double got = target[static_cast<size_t>(y * c.tw + x)] >> shift & 0xFF;
                    off += std::abs(got - want) > 1.5;
                }
            }
        }
        EXPECT_EQ(off, 0) << c.sw << "x" << c.sh << " -> " << c.tw << "x" << c.th;
    }
}

}  // namespace
}  // namespace platform
