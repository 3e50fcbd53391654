/*
 * Checks box blending, the pointer and the background copy by drawing into the one shared frame
 * and reading it back. A test fills the frame or part of it with known words, makes its call, then
 * compares pixels, and in several cases also counts the words that changed, so that stray writes
 * show up too. The pointer shape and the active skin outlive a test, so the tests that change them
 * finish by putting them back to 1.
 */
#include "gfx/frame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <algorithm>

namespace gfx {
namespace {

uint32_t& pixel(int x, int y) { return framePixels()[y * FRAME_WIDTH + x]; }
void fillFrame(uint32_t word) { std::fill(framePixels(), framePixels() + FRAME_WORDS, word); }
// Compares whole words, top byte included. A pixel redrawn in the fill word counts as untouched,
// so fill with a word the drawing does not produce.
int countNot(uint32_t word) {
    return static_cast<int>(FRAME_WORDS - std::count(framePixels(), framePixels() + FRAME_WORDS, word));
}

TEST(BlendBox, KnownBlendOverBlack) {
    fillFrame(0);
    BlendBox(10, 20, 0, 0, 125, 100, 150, 250);
    // Weight 125 of 256 over black: red is 100 * 125 / 256 = 48.8, cut to 48; green 73.2 becomes
    // 73 and blue 122.07 becomes 122.
    EXPECT_EQ(pixel(10, 20) & 0xFFFFFF, (48u << 16) | (73u << 8) | 122u);
    EXPECT_EQ(countNot(0), 1);  // w = h = 0 is one pixel
}

// Boxes of every width from 1 to 12 pixels (so every split into groups of four and a tail) over
// random pixels, against the per-channel rule, whole words compared: the top byte is all ones
// exactly when the blended red is 128 or more. Weight 0 leaves the words untouched.
TEST(BlendBox, EveryPixelFollowsThePerChannelRule) {
    std::mt19937 rng(11);
    for (int w = 0; w < 12; ++w)
        for (int alpha : {0, 1, 60, 90, 125, 127}) {
            for (int i = 0; i < FRAME_WORDS; i += 97) framePixels()[i] = rng();
            // Here every word is random, not just one in 97. The box reaches column 414 and row
            // 301 at most, so the rest is a border that has to stay as it was.
            for (int y = 300; y <= 302; ++y)
                for (int x = 400; x <= 420; ++x) framePixels()[y * FRAME_WIDTH + x] = rng();
            std::vector<uint32_t> before(framePixels() + 300 * FRAME_WIDTH,
                                         framePixels() + 303 * FRAME_WIDTH);
            const int r = rng() & 0xFF, g = rng() & 0xFF, b = rng() & 0xFF;
            BlendBox(403, 300, w, 1, alpha, r, g, b);
            for (int y = 300; y <= 302; ++y)
                for (int x = 400; x <= 420; ++x) {
                    const uint32_t d = before[(y - 300) * FRAME_WIDTH + x];
                    uint32_t want = d;
                    // Width and height are extents, not counts: w = 0 covers column 403 alone, and
                    // the height of 1 covers rows 300 and 301.
                    if (alpha > 0 && y <= 301 && x >= 403 && x <= 403 + w) {
                        // The two weights add up to 256, so a channel peaks at 255 * 256 / 256 =
                        // 255 and cannot spill into its neighbour.
                        auto ch = [&](int shift, int box) {
                            return static_cast<uint32_t>(
                                       (box * alpha + ((d >> shift) & 0xFF) * (256 - alpha)) / 256)
                                   << shift;
                        };
                        want = ch(16, r) | ch(8, g) | ch(0, b);
                        if (want & 0x800000) want |= 0xFF000000;
                    }
                    ASSERT_EQ(pixel(x, y), want) << "w " << w << " alpha " << alpha << " at " << x
                                                 << "," << y;
                }
        }
}

TEST(BlendBox, AlphaZeroKeepsColours) {
    fillFrame(0x00A1B2C3);
    BlendBox(0, 0, 799, 599, 0, 255, 255, 255);
    for (int i = 0; i < FRAME_WORDS; ++i) ASSERT_EQ(framePixels()[i] & 0xFFFFFF, 0xA1B2C3u);
}

TEST(BlendBox, CoversInclusiveRectangleAndBlendsPerChannel) {
    fillFrame(0x00204060);
    BlendBox(100, 50, 9, 4, 64, 0xFF, 0x80, 0x00);
    EXPECT_EQ(countNot(0x00204060), 10 * 5);
    // The nearest pixels outside the box on the left, on the right (100 + 9 + 1) and below (50 + 4
    // + 1).
    EXPECT_EQ(pixel(99, 50), 0x00204060u);
    EXPECT_EQ(pixel(110, 50), 0x00204060u);
    EXPECT_EQ(pixel(100, 55), 0x00204060u);
    // out = floor((s * 64 + d * 192) / 256) per channel
    uint32_t want = ((0xFF * 64 + 0x20 * 192) / 256) << 16 | ((0x80 * 64 + 0x40 * 192) / 256) << 8 |
                    ((0x00 * 64 + 0x60 * 192) / 256);
    // Red is (255 * 64 + 32 * 192) / 256 = 87.75, cut to 87; green is 80 and blue 72.
    EXPECT_EQ(pixel(109, 54) & 0xFFFFFF, want);
    // A blended red of 128 or more leaves the top byte set; it carries no meaning.
    EXPECT_EQ(pixel(109, 54) >> 24, 0u);
    fillFrame(0x00FF0000);
    BlendBox(0, 0, 0, 0, 100, 255, 0, 0);
    EXPECT_EQ(pixel(0, 0), 0xFFFF0000u);
}

TEST(DrawPointer, OriginTestAndTransparency) {
    PointerImage& normal = pointerImage(1);
    PointerImage& hover = pointerImage(2);
    std::fill(std::begin(normal.words), std::end(normal.words), 0u);
    std::fill(std::begin(hover.words), std::end(hover.words), 0u);
    normal.words[0] = 0x111111;
    // Rows are 11 words long, so word 120 = 10 * 11 + 10 lies ten columns and ten rows from the
    // origin. The words left at zero are transparent.
    normal.words[120] = 0x222222;
    hover.words[5] = 0x333333;

    struct Case {
        int x, y;
        int drawn;
    };
    // An origin in column or row 0, or as far out as 792 or 592, draws nothing at all rather than
    // a clipped picture.
    const Case cases[] = {{0, 5, 0}, {5, 0, 0}, {792, 5, 0}, {5, 592, 0}, {1, 1, 2}, {789, 589, 2}};
    setPointerShape(1);
    for (const Case& c : cases) {
        fillFrame(0x00ABCDEF);
        DrawPointer(c.x, c.y);
        EXPECT_EQ(countNot(0x00ABCDEF), c.drawn) << c.x << "," << c.y;
    }
    fillFrame(0x00ABCDEF);
    DrawPointer(1, 1);
    EXPECT_EQ(pixel(1, 1), 0x111111u);
    EXPECT_EQ(pixel(11, 11), 0x222222u);
    fillFrame(0x00ABCDEF);
    DrawPointer(789, 589);
    EXPECT_EQ(pixel(799, 599), 0x222222u);  // the last column and row land on the frame's edge

    setPointerShape(7);  // anything but 1 is the hover picture
    fillFrame(0);
    DrawPointer(10, 10);
    EXPECT_EQ(pixel(15, 10), 0x333333u);
    EXPECT_EQ(countNot(0), 1);
    setPointerShape(1);
}

TEST(DrawBackground, CopiesTheActiveSkin) {
    std::fill(std::begin(skinBackground(1).words), std::end(skinBackground(1).words), 0x010101u);
    std::fill(std::begin(skinBackground(2).words), std::end(skinBackground(2).words), 0x020202u);
    // A distinct last word shows that the copy runs to the very end of the frame.
    skinBackground(2).words[FRAME_WORDS - 1] = 0x0F0F0F;
    struct Case {
        int skin;
        uint32_t word;
    };
    // Only skin 1 selects the first picture; 2, 3 and 0 all give the second.
    for (Case c : {Case{1, 0x010101}, Case{2, 0x020202}, Case{3, 0x020202}, Case{0, 0x020202}}) {
        setActiveSkin(c.skin);
        fillFrame(0);
        DrawBackground();
        EXPECT_EQ(pixel(0, 0), c.word) << c.skin;
        EXPECT_EQ(pixel(400, 300), c.word) << c.skin;
    }
    // The last case, skin 0, left the second picture in the frame.
    EXPECT_EQ(pixel(799, 599), 0x0F0F0Fu);
    setActiveSkin(1);
}

}  // namespace
}  // namespace gfx
