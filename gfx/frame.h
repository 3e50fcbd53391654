// The frame every phase draws into, the two prepared skin backgrounds, the two pointer pictures and
// the primitives the reader shares: background copy, blended box, pointer. All drawing to the
// frame outside the reader's text and the intro's effects is done here. Main thread only.
#pragma once
#include <cstdint>

namespace gfx {

constexpr int FRAME_WIDTH = 800;
constexpr int FRAME_HEIGHT = 600;
constexpr int FRAME_WORDS = FRAME_WIDTH * FRAME_HEIGHT;
constexpr int POINTER_SIZE = 11;

// 800 x 600 colour words 0x00RRGGBB, row-major; pixel (x, y) is words[y * 800 + x].
struct FrameBuffer {
    uint32_t words[FRAME_WORDS];
};

// A prepared skin picture, laid out like the frame.
struct SkinBackground {
    uint32_t words[FRAME_WORDS];
};

// 11 x 11 colour words, row-major; 0 is transparent.
struct PointerImage {
    uint32_t words[POINTER_SIZE * POINTER_SIZE];
};

// The one frame (zero at start) and its pixel words.
FrameBuffer& frameBuffer();
inline uint32_t* framePixels() { return frameBuffer().words; }

// Skin 1 is "Grunge", skin 2 "Carbon"; any other number gives "Carbon".
SkinBackground& skinBackground(int skin);

// Image 1 is the normal pointer, image 2 the hover pointer.
PointerImage& pointerImage(int shape);

// The skin shown, 1 (initial) or 2.
int activeSkin();
void setActiveSkin(int skin);

// The pointer picture drawn, 1 (initial) normal; any other value the hover picture.
uint8_t pointerShape();
void setPointerShape(uint8_t shape);

// Copies the active skin's background over the whole frame.
void DrawBackground();

// Blends one colour over the box of (w + 1) x (h + 1) pixels at (x, y) with weight alpha/256
// (alpha 0..127). No clipping: the box must lie inside the frame.
void BlendBox(int32_t x, int32_t y, int32_t w, int32_t h, int32_t alpha, int32_t red,
              int32_t green, int32_t blue);

// Draws the selected pointer picture's non-zero words with its top-left pixel at (x, y), but only
// when 0 < x < 792 and 0 < y < 592.
void DrawPointer(int32_t x, int32_t y);

}  // namespace gfx
