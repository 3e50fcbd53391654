// The skin pictures against the layout the reader draws into: dark panels behind the text, a
// dark track for the scroll thumb, and button artwork exactly at the button table's rectangles.
#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/embedded_images.h"
#include "gfx/frame.h"

namespace gfx {
namespace {

class SkinArt : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        DecodeSkinPalettes();
        ConvertSkinImages(0, 0, 799, 599, 0, 0);
    }
    static uint32_t pixel(int skin, int x, int y) {
        return skinBackground(skin).words[y * 800 + x];
    }
    static int channelMax(uint32_t w) {
        return std::max({int(w >> 16 & 0xFF), int(w >> 8 & 0xFF), int(w & 0xFF)});
    }
    static int luminance(uint32_t w) {
        return (int(w >> 16 & 0xFF) * 3 + int(w >> 8 & 0xFF) * 6 + int(w & 0xFF)) / 10;
    }
};

TEST_F(SkinArt, PanelsAndTrackAreDark) {
    struct Region {
        int skin, x0, y0, x1, y1, brightest;
        const char* what;
    };
    // The text and menu panels stay near black so that even the darkest text colours read and
    // the black glyph cells do not show; the track may be a shade lighter for the thumb.
    const Region regions[] = {
        {1, 144, 37, 652, 148, 20, "top panel"},  {1, 20, 192, 771, 571, 20, "text panel"},
        {1, 777, 195, 789, 575, 40, "track"},     {2, 144, 37, 652, 148, 20, "top panel"},
        {2, 20, 192, 771, 571, 20, "text panel"}, {2, 782, 195, 794, 575, 40, "track"},
    };
    for (const Region& r : regions) {
        int brightest = 0;
        long sum = 0;
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) {
                brightest = std::max(brightest, channelMax(pixel(r.skin, x, y)));
                sum += luminance(pixel(r.skin, x, y));
            }
        long count = long(r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1);
        EXPECT_LE(brightest, r.brightest) << r.what << " of skin " << r.skin;
        EXPECT_LE(sum / count, 12) << r.what << " of skin " << r.skin;
    }
}

TEST_F(SkinArt, ButtonsAreDrawnAtTheirRectanglesWithLabels) {
    LoadButtonTable();
    const ButtonTable& t = buttonTable();
    for (int skin = 1; skin <= 2; ++skin) {
        int s = skin - 1;
        uint32_t edge = pixel(skin, t.x[s][1], t.y[s][1]);
        for (int i = 1; i <= BUTTON_COUNT; ++i) {
            int x0 = t.x[s][i], y0 = t.y[s][i], x1 = x0 + t.w[s][i], y1 = y0 + t.h[s][i];
            // The outline runs exactly along the rectangle the highlight boxes cover...
            int off = 0;
            for (int x = x0; x <= x1; ++x)
                off += (pixel(skin, x, y0) != edge) + (pixel(skin, x, y1) != edge);
            for (int y = y0; y <= y1; ++y)
                off += (pixel(skin, x0, y) != edge) + (pixel(skin, x1, y) != edge);
            EXPECT_EQ(off, 0) << "skin " << skin << " button " << i;
            // ...and no further: the ring just inside it is plate, not outline.
            int inner = 0;
            for (int x = x0 + 1; x < x1; ++x) inner += pixel(skin, x, y0 + 1) == edge;
            EXPECT_LT(inner, (x1 - x0) / 4) << "skin " << skin << " button " << i;
            // A label stands out from the plate inside the rectangle.
            int lo = 255, hi = 0;
            for (int y = y0 + 2; y <= y1 - 2; ++y)
                for (int x = x0 + 2; x <= x1 - 2; ++x) {
                    lo = std::min(lo, luminance(pixel(skin, x, y)));
                    hi = std::max(hi, luminance(pixel(skin, x, y)));
                }
            EXPECT_GE(hi - lo, 110) << "skin " << skin << " button " << i;
        }
    }
}

}  // namespace
}  // namespace gfx
