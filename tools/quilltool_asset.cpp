// quilltool asset: writes an embedded picture as PNG after the same preparation the program
// gives it: the skins as their built backgrounds, the fonts through their palettes, the two
// pointer pictures side by side with their transparent words transparent.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/art/embedded_art.h"
#include "gfx/embedded_images.h"
#include "gfx/frame.h"
#include "tools/png_writer.h"
#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace tools {
namespace {

// Builds a named picture in memory and writes it as PNG. runAsset reads the arguments, picture()
// chooses the builder for the name, enlarged() repeats the pixels if asked, and writePng stores
// the result. Everything passes through Picture, whose words are row-major, width * height of
// them, as 0x00RRGGBB; with hasTransparent set, word 0 becomes transparent.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> words;
    bool hasTransparent = false;
};

Picture skin(int n) {
    gfx::DecodeSkinPalettes();
    gfx::ConvertSkinImages(0, 0, 799, 599, 0, 0);
    const uint32_t* w = gfx::skinBackground(n).words;
    // The words are copied, so the picture can be changed without touching the skin's own
    // background.
    return {gfx::FRAME_WIDTH, gfx::FRAME_HEIGHT, std::vector<uint32_t>(w, w + gfx::FRAME_WORDS)};
}

Picture paletted(const uint8_t* image, int width, int height) {
    // The palette lies directly behind the width * height index bytes, three bytes to a colour:
    // index 5 finds its red at palette + 15.
    const uint8_t* palette = image + width * height;
    Picture p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int i = 0; i < width * height; ++i) {
        const uint8_t* rgb = palette + image[i] * 3;
        p.words[i] = static_cast<uint32_t>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
    }
    return p;
}

Picture pointers() {
    gfx::BuildPointerImages();
    constexpr int S = gfx::POINTER_SIZE;
    // The extra column separates the two shapes. It keeps its initial 0 and so comes out
    // transparent.
    Picture p{2 * S + 1, S, std::vector<uint32_t>((2 * S + 1) * S, 0), true};
    // Shape 2 starts at column S + 1: its word k = S + 3 lands in row 1, column S + 4.
    for (int shape = 1; shape <= 2; ++shape)
        for (int k = 0; k < S * S; ++k)
            p.words[(k / S) * p.width + (shape - 1) * (S + 1) + k % S] =
                gfx::pointerImage(shape).words[k];
    return p;
}

// The program's icon: the scroller's Q three times enlarged, lit from a light blue at the top to
// the skin's accent at the bottom with a shadow to the lower right, on the corner of the second
// skin's text panel and its carbon weave.
Picture icon() {
    constexpr int SIZE = 128, GLYPH = 32, FACTOR = 3, LEFT = (SIZE - GLYPH * FACTOR) / 2;
    Picture p = skin(2);
    Picture out{SIZE, SIZE, std::vector<uint32_t>(SIZE * SIZE)};
    // Cuts out columns 4 to 131 and rows 176 to 303 of the skin, whose rows are 800 words long.
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) out.words[y * SIZE + x] = p.words[(y + 176) * 800 + x + 4];
    const Picture font = paletted(assets::scrollerFontImage(), assets::SCROLLER_FONT_WIDTH,
                                  assets::SCROLLER_FONT_HEIGHT);
    // The glyphs stand side by side from the space on: 'Q' is number 81 - 32 = 49, so it starts at
    // column 49 * 32 = 1568.
    const int column = ('Q' - ' ') * GLYPH;
    auto ink = [&](int x, int y) {
        // The margin and the shadow ask for points outside the glyph. Without this test they would
        // read a neighbouring glyph or outside the font.
        if (x < 0 || y < 0 || x >= GLYPH * FACTOR || y >= GLYPH * FACTOR) return false;
        // A point is ink when at least one of its channels is 128 or more; dimmer points count as
        // background.
        return (font.words[(y / FACTOR) * font.width + column + x / FACTOR] & 0x808080) != 0;
    };
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const int gx = x - LEFT, gy = y - LEFT;
            uint32_t& w = out.words[y * SIZE + x];
            if (ink(gx, gy)) {
                // t runs from 0 in the glyph's top row to 1 in row 95, so the colour goes from
                // (200, 232, 255) to (46, 150, 236).
                const float t = float(gy) / (GLYPH * FACTOR - 1);
                const auto channel = [t](int top, int bottom) {
                    return static_cast<uint32_t>(top + (bottom - top) * t);
                };
                w = channel(200, 46) << 16 | channel(232, 150) << 8 | channel(255, 236);
            } else if (ink(gx - 4, gy - 4)) {
                // Reached only where the letter has no ink, so the shadow never covers it. The
                // shift quarters all three channels at once and the mask drops the bits that slid
                // in from the channel above: 0x804020 becomes 0x201008.
                w = w >> 2 & 0x3F3F3F;
            }
        }
    return out;
}

// p is assigned only for a known name.
bool picture(const std::string& name, Picture& p) {
    if (name == "skin1" || name == "skin2")
        p = skin(name == "skin1" ? 1 : 2);
    else if (name == "readerfont")
        p = paletted(assets::readerFontImage(), assets::READER_FONT_WIDTH,
                     assets::READER_FONT_HEIGHT);
    else if (name == "scrollerfont")
        p = paletted(assets::scrollerFontImage(), assets::SCROLLER_FONT_WIDTH,
                     assets::SCROLLER_FONT_HEIGHT);
    else if (name == "pointer")
        p = pointers();
    else if (name == "icon")
        p = icon();
    else
        return false;
    return true;
}

Picture enlarged(const Picture& p, int factor) {
    Picture big{p.width * factor, p.height * factor, {}, p.hasTransparent};
    big.words.resize(static_cast<size_t>(big.width) * big.height);
    // Integer division repeats each source pixel: at factor 3, columns 0 to 2 all read source
    // column 0.
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.words[y * big.width + x] = p.words[(y / factor) * p.width + x / factor];
    return big;
}

constexpr const char* COMMAND = "asset";
constexpr long MAX_SCALE = 16;

}  // namespace

int runAsset(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::printf(
            "usage: quilltool asset NAME --out FILE.png [--scale N]\n"
            "  NAME: skin1, skin2, readerfont, scrollerfont, pointer or icon (the program's,\n"
            "        128 x 128)\n"
            "  --scale N enlarges every pixel to N x N (1-16) for viewing\n");
        return 0;
    }
    std::string name, out;
    long factor = 1;
    for (int i = 1; i < argc; ++i) {
        // An option that is the last argument has no value and falls through to the
        // unexpected-argument error, as a second name does.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
            if (!parseWhole(argv[++i], 1, MAX_SCALE, factor))
                return usageError(COMMAND, rangeRule("--scale", 1, MAX_SCALE));
        } else if (argv[i][0] != '-' && name.empty()) {
            name = argv[i];
        } else {
            return usageError(COMMAND, unexpected(argv[i]));
        }
    }
    if (name.empty()) return usageError(COMMAND, "no picture given");
    if (out.empty()) return usageError(COMMAND, "--out is required");
    Picture p;
    if (!picture(name, p)) return usageError(COMMAND, "no picture is named " + quoted(name));
    if (factor > 1) p = enlarged(p, static_cast<int>(factor));
    // The input is null because an embedded picture has no input file to protect from being
    // overwritten.
    return writePng(COMMAND, out, nullptr, p.width, p.height, p.words.data(), p.hasTransparent);
}

}  // namespace tools
