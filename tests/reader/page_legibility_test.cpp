// The pages as a reader sees them in the text window: no line of text cut by the window's
// edges on the first and the last screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/content_store.h"

namespace reader {
namespace {

// The window's geometry: visible row i of the page's 33 has its top at y = offset + 175 + 12 i,
// and text shows in rows 193..569 (570 under the second skin; the first is the stricter).
constexpr int ROW_TOP = 175, ROW_HEIGHT = 12, SHOWN_FROM = 193, SHOWN_TO = 569;
constexpr int SCREEN_ROWS = 33;

class Pages : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        app::allocateContentStore();
        app::fillContentStore();
    }
    static int lineCount(int page) {
        for (int r = 0; r < app::CONTENT_ROWS; ++r)
            if (text(r, page).rfind(app::END_MARKER, 0) == 0) return r;
        return 0;
    }
    static const std::string& text(int row, int page) {
        return app::contentStore().lineText[row][page];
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
    for (int p = 1; p <= app::SECTION_COUNT; ++p) {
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

}  // namespace
}  // namespace reader
