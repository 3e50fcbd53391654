// Embedded pictures and tables made ready for drawing. Owns the skins' palette words and index
// planes (used only until the backgrounds are built), the button table and the widened scroller
// font. Main thread only; each operation runs once.
#include "gfx/embedded_images.h"

#include "assets/art/embedded_art.h"
#include "gfx/frame.h"

namespace gfx {
namespace {

// Unpacks embedded picture bytes and constant tables into the forms that drawing code reads.
// DecodeSkinPalettes must run before ConvertSkinImages, which looks up each index in the decoded
// palettes and would otherwise fill the backgrounds with zero words. The pointer, button and
// scroller steps depend neither on that pair nor on each other. Results stay in the one static
// state, apart from the backgrounds and pointer pictures, which are written into the frame
// module's buffers.
struct ImageState {
    int imageWidth = assets::SKIN_WIDTH;
    int imageHeight = assets::SKIN_HEIGHT;
    uint32_t skinPalettes[2][256]{};
    int32_t indexPlanes[2][assets::SKIN_WIDTH * assets::SKIN_HEIGHT]{};
    ButtonTable buttons{};
    ScrollerFont scroller{};
};
ImageState state;

// Packs three bytes in red, green, blue order as 0x00RRGGBB: 0x11, 0x22, 0x33 become 0x112233.
uint32_t paletteWord(const uint8_t* rgb) {
    return static_cast<uint32_t>(rgb[0]) << 16 | static_cast<uint32_t>(rgb[1]) << 8 | rgb[2];
}

}  // namespace

const ButtonTable& buttonTable() {
    return state.buttons;
}
const ScrollerFont& scrollerFont() {
    return state.scroller;
}

bool scrollerPixelSet(const ScrollerFont& font, int column, int row) {
    // The mask keeps the lookup inside the 256 palette words. Both indices and palette must be
    // filled before this is asked.
    return font.palette[font.indices[row * SCROLLER_WIDTH + column] & 0xFF] != 0;
}

uint32_t skinPaletteWord(int skin, int entry) {
    return state.skinPalettes[skin == 1 ? 0 : 1][entry];
}

void DecodeSkinPalettes() {
    for (int skin = 0; skin < 2; ++skin) {
        const uint8_t* image = assets::skinImage(skin + 1);
        for (int i = 0; i < 256; ++i) state.skinPalettes[skin][i] = paletteWord(image + i * 3);
        // A skin image holds its palette first and its pixels after it, the reverse of the
        // scroller font's layout.
        const uint8_t* indices = image + assets::PALETTE_BYTES;
        for (int j = 0; j < state.imageWidth * state.imageHeight; ++j)
            state.indexPlanes[skin][j] = indices[j];
    }
}

void ConvertSkinImages(int32_t sx, int32_t sy, int32_t w, int32_t h, int32_t dx, int32_t dy) {
    uint32_t* grunge = skinBackground(1).words;
    uint32_t* carbon = skinBackground(2).words;
    // Both bounds are inclusive, so w and h are one less than the size: from (0, 0), 799 and 599
    // cover the whole 800 x 600 picture.
    for (int32_t row = sy; row <= sy + h; ++row)
        for (int32_t column = sx; column <= sx + w; ++column) {
            int32_t toRow = dy + row - sy, toColumn = dx + column - sx;
            // Pixels outside the pictures or the backgrounds are skipped rather than read or
            // written out of bounds; the shell's one call lies wholly inside.
            if (row < 0 || row >= state.imageHeight || column < 0 || column >= state.imageWidth ||
                toRow < 0 || toRow >= FRAME_HEIGHT || toColumn < 0 || toColumn >= FRAME_WIDTH)
                continue;
            // Source and destination offsets use their own row widths, so each stays right if the
            // picture and frame widths ever differ.
            int32_t s = row * state.imageWidth + column;
            int32_t d = toRow * FRAME_WIDTH + toColumn;
            grunge[d] = state.skinPalettes[0][state.indexPlanes[0][s]];
            carbon[d] = state.skinPalettes[1][state.indexPlanes[1][s]];
        }
}

uint32_t pointerCodeColour(int scheme, int code) {
    // This test also keeps the lookup inside the scheme's five entries.
    if (code < 1 || code > 4) return 0;
    return POINTER_SCHEMES[scheme == 1 ? 0 : 1][code];
}

void BuildPointerImages() {
    for (int k = 0; k < POINTER_SIZE * POINTER_SIZE; ++k) {
        pointerImage(1).words[k] = pointerCodeColour(1, POINTER_CODES[k]);
        pointerImage(2).words[k] = pointerCodeColour(2, POINTER_CODES[k]);
    }
}

void LoadButtonTable() {
    ButtonTable& t = state.buttons;
    const int* v = BUTTON_VALUES;
    // Each step passes six values but stores four, leaving out state and glow. Button 7 starts at
    // value 36 and gets 9, 132, 57, 19.
    for (int i = 1; i <= BUTTON_COUNT; ++i, v += 6) {
        t.x[0][i] = v[0];
        t.y[0][i] = v[1];
        t.w[0][i] = v[2];
        t.h[0][i] = v[3];
    }
    // v is not reset: ten steps of six have left it at value 60, where the second skin's groups of
    // four begin. Button 7 then reads from value 84: 18, 137, 43, 8.
    for (int i = 1; i <= BUTTON_COUNT; ++i, v += 4) {
        t.x[1][i] = v[0];
        t.y[1][i] = v[1];
        t.w[1][i] = v[2];
        t.h[1][i] = v[3];
    }
}

void PrepareScrollerFont() {
    const uint8_t* image = assets::scrollerFontImage();
    for (int i = 0; i < SCROLLER_WIDTH * SCROLLER_HEIGHT; ++i) state.scroller.indices[i] = image[i];
    // The palette follows the 1888 * 32 = 60416 index bytes.
    const uint8_t* palette = image + SCROLLER_WIDTH * SCROLLER_HEIGHT;
    for (int i = 0; i < 256; ++i) state.scroller.palette[i] = paletteWord(palette + i * 3);
    // Runs after both copies, since scrollerPixelSet reads them. The 32 rows fill one word
    // exactly: a column set in rows 0 and 31 gives 0x80000001.
    for (int column = 0; column < SCROLLER_WIDTH; ++column) {
        uint32_t rows = 0;
        for (int row = 0; row < SCROLLER_HEIGHT; ++row)
            if (scrollerPixelSet(state.scroller, column, row)) rows |= uint32_t{1} << row;
        state.scroller.columnRows[column] = rows;
    }
    for (int row = 0; row < SCROLLER_HEIGHT; ++row)
        for (int word = 0; word <= SCROLLER_WIDTH / 32; ++word) {
            uint32_t columns = 0;
            for (int bit = 0; bit < 32 && word * 32 + bit < SCROLLER_WIDTH; ++bit)
                if (state.scroller.columnRows[word * 32 + bit] >> row & 1)
                    columns |= uint32_t{1} << bit;
            state.scroller.rowColumns[row][word] = columns;
        }
}

}  // namespace gfx
