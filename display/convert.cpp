// Pixel-format conversion of frame rows. The converters used by the common screen formats move
// several pixels per SSE2 step and finish each row pixel by pixel; every pixel equals the scalar
// formula, which the tails spell out.
#include "display/convert.h"

#include <emmintrin.h>

#include <cstring>

namespace display {
namespace {

// Converts rows in two stages: SelectConverter matches a surface format against a table once, and
// the function it returns is then called for each row. The converters keep no state and count in
// pixels, so dest needs count times 2, 3 or 4 bytes. Vector loops run only while a full block
// remains and store exactly that block's bytes; the loop or copy after them finishes the row, so
// nothing is written past it. Loads and stores accept unaligned addresses, and a count of zero
// writes nothing.
inline uint32_t red(uint32_t w) { return (w >> 16) & 0xFF; }
inline uint32_t green(uint32_t w) { return (w >> 8) & 0xFF; }
inline uint32_t blue(uint32_t w) { return w & 0xFF; }

// Writing byte by byte fixes the order, low byte first, and works at odd addresses: 0xF81F is
// stored as 1F F8. Bits above 15 are dropped.
inline void store16(uint8_t* dest, uint32_t v) {
    dest[0] = static_cast<uint8_t>(v);
    dest[1] = static_cast<uint8_t>(v >> 8);
}

// Low bits are cut off, not rounded. 0x00FF8040 gives 31, 32 and 8, packed as 0xF800 | 0x0400 |
// 0x0008 = 0xFC08.
inline uint32_t pack565(uint32_t w) {
    return ((red(w) >> 3) << 11) | ((green(w) >> 2) << 5) | (blue(w) >> 3);
}

// Green loses one more bit than in pack565, so bit 15 stays clear: 0x00FF8040 becomes 0x7C00 |
// 0x0200 | 0x0008 = 0x7E08.
inline uint32_t pack555(uint32_t w) {
    return ((red(w) >> 3) << 10) | ((green(w) >> 3) << 5) | (blue(w) >> 3);
}

// Four words to four 5-6-5 values, one per 32-bit lane.
inline __m128i lanes565(__m128i v) {
    // One shift per channel replaces the scalar pair: red's top five bits move from 19..23 to
    // 11..15, a distance of 8. The mask then removes the neighbouring channels and the word's top
    // byte.
    __m128i r = _mm_and_si128(_mm_srli_epi32(v, 8), _mm_set1_epi32(0xF800));
    __m128i g = _mm_and_si128(_mm_srli_epi32(v, 5), _mm_set1_epi32(0x07E0));
    __m128i b = _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F));
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

// Four words to four 5-5-5 values, one per 32-bit lane.
inline __m128i lanes555(__m128i v) {
    // Red lands one bit lower than in lanes565, hence 9 instead of 8. Green keeps only bits
    // 11..15, which move by 6 to 5..9.
    __m128i r = _mm_and_si128(_mm_srli_epi32(v, 9), _mm_set1_epi32(0x7C00));
    __m128i g = _mm_and_si128(_mm_srli_epi32(v, 6), _mm_set1_epi32(0x03E0));
    __m128i b = _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F));
    return _mm_or_si128(_mm_or_si128(r, g), b);
}

}  // namespace

// Copies the top byte of each word too, whereas SwapRow32 clears it.
void CopyRow32(const uint32_t* src, uint8_t* dest, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const __m128i* s = reinterpret_cast<const __m128i*>(src + i);
        __m128i* d = reinterpret_cast<__m128i*>(dest + i * 4);
        __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_storeu_si128(d, a);
        _mm_storeu_si128(d + 1, b);
        _mm_storeu_si128(d + 2, c);
        _mm_storeu_si128(d + 3, e);
    }
    // The test also keeps a negative count from turning into a huge size_t.
    if (i < count) std::memcpy(dest + i * 4, src + i, static_cast<size_t>(count - i) * 4);
}

void SwapRow32(const uint32_t* src, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t w = src[i];
        // Green stays in place while the outer bytes trade ends: 0x00112233 becomes 0x00332211.
        uint32_t out = (w & 0xFF00) | red(w) | (blue(w) << 16);
        // memcpy because dest is a byte pointer that need not be aligned for a 32-bit store.
        std::memcpy(dest + i * 4, &out, 4);
    }
}

void PackRow24(const uint32_t* src, uint8_t* dest, int count) {
    const __m128i low24 = _mm_set1_epi64x(0x0000000000FFFFFFll);
    const __m128i high24 = _mm_set1_epi64x(0x0000FFFFFF000000ll);
    // Selects the lower 64-bit lane, which holds the first two pixels.
    const __m128i lowLane = _mm_set_epi64x(0, -1);
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Words 0x00112233 and 0x00445566 form the lane 0x0044556600112233. The low mask keeps
        // 0x112233, and the shifted half adds 0x445566000000, giving the bytes 33 22 11 66 55 44.
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // In each 64-bit lane, close the gap of the first word's top byte: six bytes B G R B G R.
        __m128i packed = _mm_or_si128(_mm_and_si128(v, low24),
                                      _mm_and_si128(_mm_srli_epi64(v, 8), high24));
        // Move the second lane's six bytes down against the first lane's.
        __m128i joined = _mm_or_si128(_mm_and_si128(packed, lowLane),
                                      _mm_srli_si128(_mm_andnot_si128(lowLane, packed), 2));
        // Twelve bytes are valid after joining, so they go out as eight and then four. A full
        // 16-byte store would run four bytes past the block, and past the row on its last block.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i * 3), joined);
        uint32_t last = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(joined, 8)));
        std::memcpy(dest + i * 3 + 8, &last, 4);
    }
    for (; i < count; ++i) {
        dest[i * 3] = static_cast<uint8_t>(blue(src[i]));
        dest[i * 3 + 1] = static_cast<uint8_t>(green(src[i]));
        dest[i * 3 + 2] = static_cast<uint8_t>(red(src[i]));
    }
}

void PackRow24Swapped(const uint32_t* src, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        dest[i * 3] = static_cast<uint8_t>(red(src[i]));
        dest[i * 3 + 1] = static_cast<uint8_t>(green(src[i]));
        dest[i * 3 + 2] = static_cast<uint8_t>(blue(src[i]));
    }
}

void PackRow565(const uint32_t* src, uint8_t* dest, int count) {
    // Signed packing saturates above 0x7FFF: bias the values into the signed range and back.
    const __m128i bias32 = _mm_set1_epi32(0x8000);
    // Flipping the top bit of each 16-bit value undoes the subtraction made before packing.
    const __m128i bias16 = _mm_set1_epi16(static_cast<short>(0x8000));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        // 0xF800 becomes 0x7800, packs unchanged and is flipped back to 0xF800; unbiased, it would
        // be clamped to 0x7FFF.
        __m128i words = _mm_sub_epi32(lanes565(v), bias32);
        __m128i packed = _mm_xor_si128(_mm_packs_epi32(words, words), bias16);
        // The pack fills both halves with the same four pixels, so only the low eight bytes are
        // stored.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dest + i * 2), packed);
    }
    for (; i < count; ++i) store16(dest + i * 2, pack565(src[i]));
}

void PackRow565Swapped(const uint32_t* src, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t w = src[i];
        // Blue takes the top field here: 0x00FF8040 becomes 0x4000 | 0x0400 | 0x001F = 0x441F.
        store16(dest + i * 2, ((blue(w) >> 3) << 11) | ((green(w) >> 2) << 5) | (red(w) >> 3));
    }
}

void PackRow555(const uint32_t* src, uint8_t* dest, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        // Values stay below 0x8000, so signed packing joins two registers exactly.
        __m128i a = lanes555(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
        __m128i b = lanes555(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4)));
        // The first argument fills the low half, which keeps pixels i to i + 3 ahead of the next
        // four.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dest + i * 2), _mm_packs_epi32(a, b));
    }
    for (; i < count; ++i) store16(dest + i * 2, pack555(src[i]));
}

void PackRow555Swapped(const uint32_t* src, uint8_t* dest, int count) {
    for (int i = 0; i < count; ++i) {
        uint32_t w = src[i];
        store16(dest + i * 2, ((blue(w) >> 3) << 10) | ((green(w) >> 3) << 5) | (red(w) >> 3));
    }
}

RowConverter SelectConverter(uint32_t bits, uint32_t redMask, uint32_t greenMask,
                             uint32_t blueMask) {
    struct Entry {
        uint32_t bits, red, green, blue;
        RowConverter converter;
    };
    // The 16-bit formats differ only in their masks, so the bit count alone cannot choose. No two
    // rows share a key, so their order does not matter.
    static constexpr Entry TABLE[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, CopyRow32},
        {32, 0xFF, 0xFF00, 0xFF0000, SwapRow32},
        {24, 0xFF0000, 0xFF00, 0xFF, PackRow24},
        {24, 0xFF, 0xFF00, 0xFF0000, PackRow24Swapped},
        {16, 0xF800, 0x7E0, 0x1F, PackRow565},
        {16, 0x1F, 0x7E0, 0xF800, PackRow565Swapped},
        {16, 0x7C00, 0x3E0, 0x1F, PackRow555},
        {16, 0x1F, 0x3E0, 0x7C00, PackRow555Swapped},
    };
    for (const Entry& e : TABLE)
        if (e.bits == bits && e.red == redMask && e.green == greenMask && e.blue == blueMask)
            return e.converter;
    // Any other format, such as an 8-bit surface, ends here, so callers must test for null before
    // converting.
    return nullptr;
}

}  // namespace display
