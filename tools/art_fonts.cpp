// Font building of the artwork generator. The reader font's levels: 0 background, 1 a soft
// shadow below and right of the regular face's strokes, 2..5 the shade tones, 6..8 the regular
// face's ink from its top row down, 9..11 the bold face (highlit top edges, warm body).
#include "tools/art_fonts.h"

#include <algorithm>
#include <sstream>

#include "tools/quilltool_files.h"

namespace art {
namespace {

// Turns glyphs drawn as text rows into font sheets, and draws labels with them on a canvas.
// readGlyphs fills a GlyphSet keyed by character code; the two builders copy its cells into one
// wide 8-bit image followed by a 768-byte palette, so pixel values are indexes into that palette.
// A dot in a glyph row means background. When a builder returns false, error says why and image is
// left incomplete.
constexpr int CELL_W = 9, CELL_H = 12;
// Both faces share the sheet: the regular one in rows 0 to 11, the bold one in rows 14 to 25. The
// last code, 254, ends at column 2007, within the 2048.
constexpr int FONT_W = 2048, FONT_H = 28;
constexpr int BOLD_ROW = 14;
constexpr int SCROLL_W = 1888, SCROLL_H = 32;

constexpr uint8_t READER_PALETTE[12][3] = {
    {0, 0, 0},       {40, 40, 50},    {58, 58, 64},    {96, 96, 104},
    {144, 144, 152}, {196, 196, 204}, {255, 255, 255}, {232, 236, 244},
    {200, 206, 222}, {255, 250, 236}, {238, 228, 206}, {212, 198, 172},
};
// These are rows of READER_PALETTE, so the table and the constants must change together.
constexpr uint8_t SHADOW = 1, TONE = 2, INK_TOP = 6, BOLD_EDGE = 9, BOLD_BODY = 10;
constexpr uint8_t REGULAR_LINE = 7, BOLD_LINE = 10;

bool ink(const std::vector<std::string>& rows, int x, int y) {
    if (y < 0 || y >= static_cast<int>(rows.size()) || x < 0) return false;
    return x < static_cast<int>(rows[y].size()) && rows[y][x] != '.';
}

// Level of a text glyph's ink pixel: the regular face darkens down the cell, the bold face
// lights the top edge of every stroke.
uint8_t inkLevel(const std::vector<std::string>& rows, int x, int y, bool bold) {
    if (bold) {
        // A pixel with background above it is a top edge; ink in row 0 always qualifies, since ink
        // is false for y = -1.
        if (!ink(rows, x, y - 1)) return BOLD_EDGE;
        return static_cast<uint8_t>(y < 7 ? BOLD_BODY : BOLD_BODY + 1);
    }
    return static_cast<uint8_t>(y < 5 ? INK_TOP : y < 8 ? INK_TOP + 1 : INK_TOP + 2);
}

// placeShape indexes the rows without a check and relies on this exact size.
bool checkCell(const std::vector<std::string>& rows, int code, std::string& error) {
    if (rows.size() != CELL_H || std::any_of(rows.begin(), rows.end(), [](const std::string& r) {
            return r.size() != CELL_W;
        })) {
        error = "reader glyph " + std::to_string(code) + " is not 9 x 12";
        return false;
    }
    return true;
}

void placeText(std::vector<uint8_t>& image, const std::vector<std::string>& rows, int left, int top,
               bool bold) {
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            uint8_t& p = image[(top + y) * FONT_W + left + x];
            // Ink wins over shadow, and a shadow never leaves its cell: ink in column 8 casts none
            // into the next glyph. Other pixels keep the 0 they were cleared to.
            if (ink(rows, x, y))
                p = inkLevel(rows, x, y, bold);
            else if (!bold && ink(rows, x - 1, y - 1))
                p = SHADOW;
        }
}

// Shapes keep one flat level per mark so that lines and fills match across neighbouring cells.
void placeShape(std::vector<uint8_t>& image, const std::vector<std::string>& rows, int left,
                int top, bool bold) {
    for (int y = 0; y < CELL_H; ++y)
        for (int x = 0; x < CELL_W; ++x) {
            char m = rows[y][x];
            // Digits 1 to 4 become levels 2 to 5; a mark other than these and '#' counts as
            // background, where placeText would take it for ink.
            uint8_t level = 0;
            if (m == '#') level = bold ? BOLD_LINE : REGULAR_LINE;
            if (m >= '1' && m <= '4') level = static_cast<uint8_t>(TONE + (m - '1'));
            image[(top + y) * FONT_W + left + x] = level;
        }
}

// One step of edge-aware doubling: a corner pixel takes a neighbour's value where two
// neighbours agree across it, which rounds the stair steps of diagonals.
std::vector<std::string> doubleOnce(const std::vector<std::string>& in) {
    int h = static_cast<int>(in.size()), w = static_cast<int>(in[0].size());
    auto px = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h ? in[y][x] : '.'; };
    std::vector<std::string> out(h * 2, std::string(w * 2, '.'));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char p = px(x, y), a = px(x, y - 1), b = px(x + 1, y), c = px(x - 1, y),
                 d = px(x, y + 1);
            // A '.' with ink above and left, and background right and below, gets ink in its
            // top-left quarter alone. In a flat area or along a straight edge the conditions fail
            // and all four quarters copy the pixel.
            out[2 * y][2 * x] = (c == a && c != d && a != b) ? a : p;
            out[2 * y][2 * x + 1] = (a == b && a != c && b != d) ? b : p;
            out[2 * y + 1][2 * x] = (d == c && d != b && c != a) ? c : p;
            out[2 * y + 1][2 * x + 1] = (b == d && b != a && d != c) ? d : p;
        }
    return out;
}

struct InkSpan {
    int left = 0, right = -1, top = 0, bottom = -1;
};

InkSpan inkSpan(const std::vector<std::string>& rows) {
    // A glyph without ink keeps right and bottom at -1, which the label functions test.
    InkSpan s{1 << 20, -1, 1 << 20, -1};
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            if (rows[y][x] != '.') {
                s.left = std::min(s.left, x), s.right = std::max(s.right, x);
                s.top = std::min(s.top, y), s.bottom = std::max(s.bottom, y);
            }
    return s;
}

}  // namespace

bool readGlyphs(const std::string& path, GlyphSet& glyphs, std::string& error) {
    std::string source;
    if (!tools::readSource(path, source, error)) return false;
    std::istringstream in(source);
    std::string text;
    std::vector<std::string>* current = nullptr;
    while (std::getline(in, text)) {
        // Pixel rows never hold a space, so "# " starts a comment even though '#' is ink.
        if (text.empty() || text.rfind("# ", 0) == 0) {
            // A blank line closes the glyph, so pixel rows after it are an error until the next
            // '@'; a comment leaves the glyph open.
            current = text.empty() ? nullptr : current;
            continue;
        }
        if (text[0] == '@') {
            int code = std::atoi(text.c_str() + 1);
            // atoi gives 0 for text without a number, which the range check refuses. glyphs is not
            // cleared first, so a code it already held before this call is refused too.
            if (code < 1 || code > 255 || glyphs.count(code)) {
                error = path + ": bad or repeated code '" + text + "'";
                return false;
            }
            current = &glyphs[code];
        } else if (current) {
            if (!current->empty() && current->front().size() != text.size()) {
                error = path + ": uneven rows in '" + text + "'";
                return false;
            }
            current->push_back(text);
        } else {
            error = path + ": pixels outside a glyph";
            return false;
        }
    }
    return true;
}

bool buildReaderFont(const GlyphSet& regular, const GlyphSet& bold, const GlyphSet& shapes,
                     std::vector<uint8_t>& image, std::string& error) {
    image.assign(FONT_W * FONT_H + 768, 0);
    for (int code = 33; code <= 254; ++code) {
        bool shape = code >= 176 && code <= 223;
        // Shapes take the same drawing for both faces; only the level of '#' differs.
        const GlyphSet* faces[2] = {shape ? &shapes : &regular, shape ? &shapes : &bold};
        for (int f = 0; f < 2; ++f) {
            auto found = faces[f]->find(code);
            if (found == faces[f]->end()) {
                error = "reader font lacks code " + std::to_string(code);
                return false;
            }
            if (!checkCell(found->second, code, error)) return false;
            // The cell of code 32 stays blank at column 1; code 65 starts at 33 * 9 + 1 = 298.
            int left = (code - 32) * CELL_W + 1, top = f == 0 ? 0 : BOLD_ROW;
            if (shape)
                placeShape(image, found->second, left, top, f == 1);
            else
                placeText(image, found->second, left, top, f == 1);
        }
    }
    for (int i = 0; i < 12; ++i)
        std::copy(READER_PALETTE[i], READER_PALETTE[i] + 3,
                  image.begin() + FONT_W * FONT_H + i * 3);
    return true;
}

bool buildScrollerFont(const GlyphSet& art, std::vector<uint8_t>& image, std::string& error) {
    image.assign(SCROLL_W * SCROLL_H + 768, 0);
    for (int code = 32; code <= 90; ++code) {
        auto found = art.find(code);
        // Only the first row's width is tested; the others match it when the set came from
        // readGlyphs.
        if (found == art.end() || found->second.size() != 8 || found->second[0].size() != 8) {
            error = "scroller glyph " + std::to_string(code) + " is missing or not 8 x 8";
            return false;
        }
        // Two doublings turn 8 x 8 into 32 x 32, the height of the sheet; 59 codes of 32 columns
        // fill its 1888.
        std::vector<std::string> big = doubledGlyph(found->second, 2);
        for (int y = 0; y < SCROLL_H; ++y)
            for (int x = 0; x < 32; ++x)
                if (big[y][x] != '.') image[y * SCROLL_W + (code - 32) * 32 + x] = 255;
    }
    // Entry 255 white marks the set pixels; every other entry stays black.
    std::fill_n(image.begin() + SCROLL_W * SCROLL_H + 255 * 3, 3, uint8_t{255});
    return true;
}

std::vector<std::string> doubledGlyph(const std::vector<std::string>& rows, int times) {
    std::vector<std::string> out = rows;
    for (int i = 0; i < times; ++i) out = doubleOnce(out);
    return out;
}

int labelWidth(const GlyphSet& face, const std::string& text, int gap) {
    int width = 0;
    for (char ch : text) {
        // Where char is signed, the cast makes characters above 127 look up codes 128 to 255
        // instead of negative ones.
        auto found = face.find(static_cast<unsigned char>(ch));
        InkSpan s = found == face.end() ? InkSpan{} : inkSpan(found->second);
        // A missing or blank glyph counts as 3 wide, the same step drawLabel takes; the two must
        // agree or labels would not match their measured width. With gap 1, inks of 5 and 7 around
        // a space measure 5 + 1 + 3 + 1 + 7 = 17.
        int w = s.right >= s.left ? s.right - s.left + 1 : 3;
        width += (width > 0 ? gap : 0) + w;
    }
    return width;
}

// Spans from the highest to the lowest ink of the whole text, not of one letter; text without ink
// gives 0.
int labelHeight(const GlyphSet& face, const std::string& text) {
    int top = 1 << 20, bottom = -1;
    for (char ch : text) {
        auto found = face.find(static_cast<unsigned char>(ch));
        if (found == face.end()) continue;
        InkSpan s = inkSpan(found->second);
        if (s.bottom < 0) continue;
        top = std::min(top, s.top), bottom = std::max(bottom, s.bottom);
    }
    return bottom >= top ? bottom - top + 1 : 0;
}

void drawLabel(Canvas& c, const GlyphSet& face, const std::string& text, int x, int y, int gap,
               Rgb colour, float t) {
    // One top for the whole text puts its highest ink at y and keeps the letters' relative
    // heights: a low mark stays low instead of sliding up.
    int top = 1 << 20;
    for (char ch : text) {
        auto found = face.find(static_cast<unsigned char>(ch));
        if (found != face.end() && inkSpan(found->second).bottom >= 0)
            top = std::min(top, inkSpan(found->second).top);
    }
    for (char ch : text) {
        auto found = face.find(static_cast<unsigned char>(ch));
        InkSpan s = found == face.end() ? InkSpan{} : inkSpan(found->second);
        if (s.right < s.left) {
            x += 3 + gap;
            continue;
        }
        const std::vector<std::string>& rows = found->second;
        for (int yy = 0; yy < static_cast<int>(rows.size()); ++yy)
            for (int xx = s.left; xx <= s.right; ++xx)
                if (rows[yy][xx] != '.') blend(c, x + xx - s.left, y + yy - top, colour, t);
        x += s.right - s.left + 1 + gap;
    }
}

}  // namespace art
