// The pages as a reader sees them in the text window: no line of text cut by the window's
// edges on the first and the last screen, and every letter and digit bright enough against the
// panel to read. Colours are measured on the embedded font and palette, as the text is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <map>
#include <string>
#include <vector>

#include "assets/art/embedded_art.h"
#include "content/content_store.h"
#include "reader/font_tables.h"

namespace reader {
namespace {

// The window's geometry: visible row i of the page's 33 has its top at y = offset + 175 + 12 i,
// and text shows in rows 193..569 (570 under the second skin; the first is the stricter).
constexpr int ROW_TOP = 175, ROW_HEIGHT = 12, SHOWN_FROM = 193, SHOWN_TO = 569;
constexpr int SCREEN_ROWS = 33;

class Pages : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        content::allocateContentStore();
        content::fillContentStore();
        buildShadeTable();
    }
    static int lineCount(int page) {
        for (int r = 0; r < content::CONTENT_ROWS; ++r)
            if (text(r, page).rfind(content::END_MARKER, 0) == 0) return r;
        return 0;
    }
    static const std::string& text(int row, int page) {
        return content::contentStore().lineText[row][page];
    }
    static int colourAt(int row, int page, size_t k) {
        return static_cast<int>(std::string(content::COLOUR_ALPHABET).find(
                   content::contentStore().lineColours[row][page][k]))
               + 1;
    }
    static int faceAt(int row, int page, size_t k) {
        return content::contentStore().lineFaces[row][page][k] - '0';
    }
};

bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

// Offsets at which a page comes to rest: 5 on a page that fits the window (0 while it opens), on
// a longer one 0, or 6 or 12 after the arrow keys moved it half a line at a time.
std::vector<int> restingOffsets(int lines) {
    return lines <= 32 ? std::vector<int>{0, 5} : std::vector<int>{0, 6, 12};
}

// Lines in between are cut as the page scrolls past the window's edges; but the top of a page and
// its end, where the reader comes to rest, show every line of text whole.
TEST_F(Pages, PagesBeginAndEndWithWholeLinesOfText) {
    for (int p = 1; p <= content::SECTION_COUNT; ++p) {
        const int lines = lineCount(p), maxTop = std::max(0, lines - SCREEN_ROWS);
        for (int offset : restingOffsets(lines))
            for (int i = 0; i < SCREEN_ROWS; ++i) {
                const int y0 = offset + ROW_TOP + ROW_HEIGHT * i, y1 = y0 + ROW_HEIGHT - 1;
                const int line = y0 < SHOWN_FROM && y1 >= SHOWN_FROM ? i
                                 : y0 <= SHOWN_TO && y1 > SHOWN_TO   ? maxTop + i
                                                                     : lines;
                EXPECT_TRUE(line >= lines || blank(text(line, p)))
                    << "page " << p << " line " << line << " is cut at offset " << offset << ": "
                    << text(line, p);
            }
    }
}

double linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(uint32_t rgb) {
    return 0.2126 * linear(rgb >> 16 & 255) + 0.7152 * linear(rgb >> 8 & 255)
           + 0.0722 * linear(rgb & 255);
}

// The panel behind the text: black in most rows, the skin's own dark panel in the rows drawn
// transparently. The lighter of the two skins' average panel colours is the harder case.
double panelLuminance() {
    double lightest = 0;
    for (int skin = 1; skin <= 2; ++skin) {
        const uint8_t* image = assets::skinImage(skin);
        const uint8_t* pixels = image + assets::PALETTE_BYTES;
        double sum = 0;
        int n = 0;
        for (int y = SHOWN_FROM; y <= SHOWN_TO; ++y)
            for (int x = 32; x < 752; ++x, ++n) {
                const uint8_t* rgb = image + 3 * pixels[y * assets::SKIN_WIDTH + x];
                sum += luminance(static_cast<uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]));
            }
        lightest = std::max(lightest, sum / n);
    }
    return lightest;
}

// Contrast of a glyph's strokes against the panel, by the relative-luminance ratio: the strokes'
// average luminance in the text colour. Shadow and shading levels of the font do not count.
double contrast(int code, int face, int colour) {
    static const double panel = panelLuminance();
    static std::map<int, double> known;
    const int key = (code * 3 + face) * 32 + colour;
    if (const auto it = known.find(key); it != known.end()) return it->second;
    const uint8_t* palette = assets::readerFontImage() + FONT_WIDTH * FONT_HEIGHT;
    double sum = 0;
    int strokes = 0;
    for (int i = 0; i < GLYPH_HEIGHT; ++i)
        for (int j = 0; j < GLYPH_WIDTH; ++j) {
            const int row = (face == 1 ? 0 : 14) + i, column = (code - 32) * GLYPH_WIDTH + 1 + j;
            const int level = fontTable().levels[row * FONT_WIDTH + column];
            if (palette[level * 3] + palette[level * 3 + 1] + palette[level * 3 + 2] < 3 * 160)
                continue;
            sum += luminance(shadeTable().pixels[level * SHADE_COLOURS + colour]);
            ++strokes;
        }
    const double ratio = strokes ? (sum / strokes + 0.05) / (panel + 0.05) : 0;
    return known[key] = ratio;
}

// Letters and digits, accented letters included; punctuation, boxes, blocks and bullets are
// decoration.
bool carriesInformation(unsigned char c) {
    return std::isalnum(c) || (c >= 128 && c <= 154) || (c >= 160 && c <= 165);
}

TEST_F(Pages, LettersAndDigitsStandOutFromThePanel) {
    // The measure tells the steps apart: the dark red that rejected releases were once printed in
    // reads at under 2:1, white at over 15:1.
    ASSERT_LT(contrast('R', 1, 6), 2.0);
    ASSERT_GT(contrast('R', 1, 1), 15.0);

    for (int p = 1; p <= content::SECTION_COUNT; ++p) {
        // The help page's test card shows every colour on purpose.
        bool testCard = false;
        struct Fault {
            int count = 0, line = 0;
            double ratio = 0;
        };
        std::map<std::pair<int, int>, Fault> faults;  // by colour and face
        for (int r = 0, lines = lineCount(p); r < lines; ++r) {
            const std::string& t = text(r, p);
            testCard = testCard || (p == 10 && t.find("Test card") != std::string::npos);
            if (testCard) break;
            for (size_t k = 0; k < t.size(); ++k) {
                const auto c = static_cast<unsigned char>(t[k]);
                const int colour = colourAt(r, p, k), face = faceAt(r, p, k);
                if (!carriesInformation(c) || contrast(c, face, colour) >= 3.0) continue;
                Fault& f = faults[{colour, face}];
                if (f.count++ == 0) f = {1, r, contrast(c, face, colour)};
            }
        }
        for (const auto& [style, f] : faults)
            ADD_FAILURE() << "page " << p << ": " << f.count << " letters or digits in colour "
                          << style.first << ", face " << style.second << ", the first ("
                          << std::fixed << std::setprecision(2) << f.ratio << ":1) on line "
                          << f.line << ": " << text(f.line, p);
    }
}

// On the overview pages a count of nothing is printed quietly: in grey, dimmer than white.
TEST_F(Pages, ZeroCountsOnTheOverviewsAreQuiet) {
    for (int p : {2, 6}) {
        int zeros = 0;
        for (int r = 0, lines = lineCount(p); r < lines; ++r) {
            const std::string t = " " + text(r, p) + " ";
            for (size_t k = 1; k + 1 < t.size(); ++k) {
                if (t[k] != '0' || t[k - 1] != ' ' || t[k + 1] != ' ') continue;
                ++zeros;
                const int colour = colourAt(r, p, k - 1);
                EXPECT_TRUE(colour == 2 || colour == 3)
                    << "page " << p << " line " << r << " column " << k << ": colour " << colour;
            }
        }
        EXPECT_GT(zeros, 0) << "page " << p << " has counts of nothing to show";
    }
}

}  // namespace
}  // namespace reader
