// The frame, the skin backgrounds and pointer pictures, the skin and pointer selectors, and the
// three shared primitives. The big buffers are static: they live for the whole run.
#include "gfx/frame.h"

#include <emmintrin.h>

#include <algorithm>

namespace gfx {
namespace {

struct FrameState {
    FrameBuffer frame{};
    SkinBackground skins[2]{};
    PointerImage pointers[2]{};
    int activeSkin = 1;
    uint8_t pointerShape = 1;
};
FrameState state;

}  // namespace

FrameBuffer& frameBuffer() { return state.frame; }
SkinBackground& skinBackground(int skin) { return state.skins[skin == 1 ? 0 : 1]; }
PointerImage& pointerImage(int shape) { return state.pointers[shape == 1 ? 0 : 1]; }
int activeSkin() { return state.activeSkin; }
void setActiveSkin(int skin) { state.activeSkin = skin; }
uint8_t pointerShape() { return state.pointerShape; }
void setPointerShape(uint8_t shape) { state.pointerShape = shape; }

void DrawBackground() {
    const SkinBackground& skin = skinBackground(state.activeSkin);
    std::copy(skin.words, skin.words + FRAME_WORDS, state.frame.words);
}

void BlendBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha, int32_t red,
              int32_t green, int32_t blue) {
    // Red and blue blend together in one 32-bit product, green in another; the weight comes from
    // the packed word's top byte, as the arithmetic shift gives it.
    uint32_t s = static_cast<uint32_t>(red << 16 | green << 8 | blue) |
                 (static_cast<uint32_t>(alpha) << 24);
    uint32_t a = static_cast<uint32_t>(static_cast<int32_t>(s) >> 24);
    // Weight 0 leaves every colour as it is (only the meaningless top bytes would change), and the
    // buttons blend a box of their glow every frame, mostly at 0.
    if (a == 0) return;
    uint32_t rest = 256 - a;
    uint32_t sourceRb = (s & 0x00FF00FF) * a;
    uint32_t sourceG = (s & 0x0000FF00) * a;
    // Four pixels at a time in 16-bit lanes, one lane per channel: a channel's sum stays below
    // 65536 as it does in its field of the 32-bit products, so the result is the same, and the
    // top byte is filled from red's top bit as the arithmetic shift fills it.
    const __m128i zero = _mm_setzero_si128();
    const __m128i restLanes = _mm_set1_epi16(static_cast<int16_t>(rest));
    const __m128i sourceLanes = _mm_set_epi16(
        0, static_cast<int16_t>((s >> 16 & 0xFF) * a), static_cast<int16_t>((s >> 8 & 0xFF) * a),
        static_cast<int16_t>((s & 0xFF) * a), 0, static_cast<int16_t>((s >> 16 & 0xFF) * a),
        static_cast<int16_t>((s >> 8 & 0xFF) * a), static_cast<int16_t>((s & 0xFF) * a));
    for (int32_t yy = y; yy <= y + h; ++yy) {
        uint32_t* row = state.frame.words + yy * FRAME_WIDTH;
        int32_t xx = x;
        for (; xx + 3 <= x + w; xx += 4) {
            __m128i* at = reinterpret_cast<__m128i*>(row + xx);
            const __m128i d = _mm_loadu_si128(at);
            __m128i low = _mm_unpacklo_epi8(d, zero), high = _mm_unpackhi_epi8(d, zero);
            low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(low, restLanes), sourceLanes), 8);
            high = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(high, restLanes), sourceLanes), 8);
            const __m128i blended = _mm_packus_epi16(low, high);
            _mm_storeu_si128(at, _mm_srai_epi32(_mm_slli_epi32(blended, 8), 8));
        }
        for (; xx <= x + w; ++xx) {
            uint32_t d = row[xx];
            uint32_t rb = (sourceRb + (d & 0x00FF00FF) * rest) & 0xFF00FF00;
            uint32_t g = (sourceG + (d & 0x0000FF00) * rest) & 0x00FF0000;
            // An arithmetic shift: the top byte fills with ones when red is 128 or more.
            row[xx] = static_cast<uint32_t>(static_cast<int32_t>(rb | g) >> 8);
        }
    }
}

void DrawPointer(int32_t x, int32_t y) {
    if (!(x > 0 && x < 792 && y > 0 && y < 592)) return;
    const PointerImage& image = pointerImage(state.pointerShape);
    for (int r = 0; r < POINTER_SIZE; ++r)
        for (int c = 0; c < POINTER_SIZE; ++c) {
            uint32_t word = image.words[r * POINTER_SIZE + c];
            if (word != 0) state.frame.words[(y + r) * FRAME_WIDTH + x + c] = word;
        }
}

}  // namespace gfx
