// The skin pictures against the layout the reader draws into: dark panels behind the text, a
// dark track for the scroll thumb, and button artwork exactly at the button table's rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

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

// Relative luminance of a 0xRRGGBB word, as contrast ratios are defined on it.
double relativeLuminance(uint32_t w) {
    auto lin = [](int c) {
        double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(w >> 16 & 0xFF) + 0.7152 * lin(w >> 8 & 0xFF) + 0.0722 * lin(w & 0xFF);
}

double contrast(uint32_t a, uint32_t b) {
    double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The active song button's blue box over a skin pixel, as the reader draws it.
uint32_t underActiveBox(uint32_t w) {
    auto ch = [&](int shift, int box) {
        return uint32_t(((int(w >> shift & 0xFF) * 161) + box * 95) / 256);
    };
    return ch(16, 100) << 16 | ch(8, 150) << 8 | ch(0, 250);
}

// The song buttons of the second skin are eight pixels high, so their letters have no pixel to
// spare: every pixel between the bevels is either clear ink or the plate, never a grey between
// them, and the ink still reads under the active state's blue.
TEST_F(SkinArt, SmallButtonLabelsAreInkOnAFlatPlate) {
    LoadButtonTable();
    const ButtonTable& t = buttonTable();
    int small = 0;
    for (int i = 1; i <= BUTTON_COUNT; ++i) {
        if (t.h[1][i] >= 14) continue;
        ++small;
        const int x0 = t.x[1][i] + 2, y0 = t.y[1][i] + 2;
        const int x1 = t.x[1][i] + t.w[1][i] - 2, y1 = t.y[1][i] + t.h[1][i] - 2;
        std::vector<uint32_t> area;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) area.push_back(pixel(2, x, y));
        std::vector<uint32_t> byLight = area;
        std::sort(byLight.begin(), byLight.end(), [](uint32_t a, uint32_t b) {
            return relativeLuminance(a) < relativeLuminance(b);
        });
        const uint32_t plate = byLight[byLight.size() * 3 / 4];
        int ink = 0, grey = 0;
        for (uint32_t w : area) {
            if (contrast(w, plate) >= 7.0) {
                ++ink;
                EXPECT_GE(contrast(underActiveBox(w), underActiveBox(plate)), 4.5)
                    << "button " << i;
            } else if (contrast(w, plate) > 1.25) {
                ++grey;
            }
        }
        EXPECT_GE(ink, 40) << "button " << i;
        EXPECT_EQ(grey, 0) << "button " << i;
    }
    EXPECT_EQ(small, 4);
}

}  // namespace
}  // namespace gfx
