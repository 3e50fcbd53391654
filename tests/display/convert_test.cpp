/*
 * Checks the pixel row converters and the function that selects one by bit depth and channel
 * masks. Random rows go through each converter in a shared table, and the bytes are compared with
 * a second formula written separately, over many row lengths and then from shifted pointers.
 * Hand-worked constants for single pixels and for the selection stand beside that comparison, so a
 * mistake common to both formulas would still show. Source pixels are 32-bit words with red in
 * bits 16-23, green in 8-15 and blue in 0-7.
 */
#include "display/convert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace display {
namespace {

uint32_t r8(uint32_t w) { return (w >> 16) & 0xFF; }
uint32_t g8(uint32_t w) { return (w >> 8) & 0xFF; }
uint32_t b8(uint32_t w) { return w & 0xFF; }

// The per-pixel formula of each converter, written out independently of the converters' code.
std::vector<uint8_t> expected(RowConverter c, const std::vector<uint32_t>& src) {
    std::vector<uint8_t> out;
    // Packed values are stored low byte first, so 0xF800 becomes the bytes 00 F8.
    auto put16 = [&](uint32_t v) {
        out.push_back(v & 0xFF);
        out.push_back((v >> 8) & 0xFF);
    };
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xFF);
    };
    for (uint32_t w : src) {
        uint32_t r = r8(w), g = g8(w), b = b8(w);
        if (c == CopyRow32) put32(w);
        // The mask keeps green where it is and drops bits 24-31, which CopyRow32 by contrast
        // preserves.
        if (c == SwapRow32) put32((w & 0xFF00) | r | (b << 16));
        if (c == PackRow24) out.insert(out.end(), {uint8_t(b), uint8_t(g), uint8_t(r)});
        if (c == PackRow24Swapped) out.insert(out.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
        // Low bits are cut off, not rounded: 0x123456 gives 2, 13 and 10 for red, green and blue,
        // packed as 0x11AA.
        if (c == PackRow565) put16(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
        if (c == PackRow565Swapped) put16(((b >> 3) << 11) | ((g >> 2) << 5) | (r >> 3));
        // Green loses three bits here instead of two and bit 15 stays clear, so 0x123456 packs to
        // 0x08CA.
        if (c == PackRow555) put16(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
        if (c == PackRow555Swapped) put16(((b >> 3) << 10) | ((g >> 3) << 5) | (r >> 3));
    }
    return out;
}

struct Converter {
    const char* name;
    RowConverter fn;
    // Output bytes per pixel; convert() places its guard by it, so a wrong value shows up as an
    // overrun or a size mismatch.
    int bytes;
};
const Converter ALL[] = {
    {"CopyRow32", CopyRow32, 4},          {"SwapRow32", SwapRow32, 4},
    {"PackRow24", PackRow24, 3},          {"PackRow24Swapped", PackRow24Swapped, 3},
    {"PackRow565", PackRow565, 2},        {"PackRow565Swapped", PackRow565Swapped, 2},
    {"PackRow555", PackRow555, 2},        {"PackRow555Swapped", PackRow555Swapped, 2},
};

// Converts with guard bytes behind the row, which must survive: no converter writes past count.
std::vector<uint8_t> convert(const Converter& c, const std::vector<uint32_t>& src) {
    constexpr int GUARD = 64;
    std::vector<uint8_t> dest(src.size() * c.bytes + GUARD, 0xA5);
    c.fn(src.data(), dest.data(), static_cast<int>(src.size()));
    for (size_t i = src.size() * c.bytes; i < dest.size(); ++i)
        EXPECT_EQ(dest[i], 0xA5) << c.name << " wrote past the row of " << src.size();
    // The guard is cut off so that the result has the same length as the vector from expected().
    dest.resize(src.size() * c.bytes);
    return dest;
}

TEST(Convert, EveryConverterMatchesItsFormulaForEveryRowLength) {
    // A fixed seed makes a failing row come back identically on the next run.
    std::mt19937 rng(1234);
    std::vector<int> lengths;
    // Consecutive lengths give a converter that works in blocks every possible remainder. At
    // length 0 the source pointer may be null, so nothing may be read through it.
    for (int n = 0; n <= 40; ++n) lengths.push_back(n);
    lengths.push_back(800);
    for (const Converter& c : ALL) {
        for (int n : lengths) {
            std::vector<uint32_t> src(n);
            for (auto& w : src) w = rng();  // bits 24-31 set as often as not
            ASSERT_EQ(convert(c, src), expected(c.fn, src)) << c.name << " length " << n;
        }
    }
}

TEST(Convert, WorksFromUnalignedRows) {
    std::mt19937 rng(99);
    std::vector<uint32_t> buffer(805);
    for (auto& w : buffer) w = rng();
    for (const Converter& c : ALL) {
        std::vector<uint8_t> dest(801 * 4 + 1);
        // One word in, the source is still aligned for uint32_t but not for wider loads; one byte
        // in, the destination is misaligned even for 16-bit stores.
        c.fn(buffer.data() + 1, dest.data() + 1, 800);
        std::vector<uint32_t> row(buffer.begin() + 1, buffer.begin() + 801);
        std::vector<uint8_t> got(dest.begin() + 1, dest.begin() + 1 + 800 * c.bytes);
        EXPECT_EQ(got, expected(c.fn, row)) << c.name;
    }
}

// Converts one pixel and joins its two bytes low byte first. The buffer holds exactly two bytes,
// so only the 565 and 555 converters may be passed.
uint32_t one16(RowConverter fn, uint32_t word) {
    uint8_t d[2];
    fn(&word, d, 1);
    return d[0] | (d[1] << 8);
}

TEST(Convert, KnownColours) {
    struct Case {
        RowConverter fn;
        uint32_t in;
        uint32_t out;
    };
    // 0x000400 has green 4, and 4 >> 2 is 1, the smallest green step of 565, which lands on bit 5
    // as 0x0020.
    const Case cases[] = {
        {PackRow565, 0xFFFFFF, 0xFFFF},       {PackRow555, 0xFFFFFF, 0x7FFF},
        {PackRow565, 0xFF0000, 0xF800},       {PackRow565Swapped, 0xFF0000, 0x001F},
        {PackRow555, 0xFF0000, 0x7C00},       {PackRow555Swapped, 0xFF0000, 0x001F},
        {PackRow565, 0x070307, 0x0000},       {PackRow555, 0x070707, 0x0000},  // below one step
        {PackRow565, 0x000400, 0x0020},       {PackRow555, 0xFF000000, 0x0000},
    };
    for (const Case& c : cases) EXPECT_EQ(one16(c.fn, c.in), c.out) << std::hex << c.in;

    uint32_t white = 0xFFFFFF;
    uint8_t bytes[3];
    PackRow24(&white, bytes, 1);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));
}

TEST(Convert, ThirtyTwoBitTopByte) {
    uint32_t w = 0xAB123456, out = 0;
    CopyRow32(&w, reinterpret_cast<uint8_t*>(&out), 1);
    EXPECT_EQ(out, 0xAB123456u);  // passed through
    SwapRow32(&w, reinterpret_cast<uint8_t*>(&out), 1);
    EXPECT_EQ(out, 0x00563412u);  // cleared, red and blue exchanged
}

TEST(Convert, SelectConverterMatchesExactly) {
    struct Case {
        uint32_t bits, r, g, b;
        RowConverter want;
    };
    // Depth and all three masks must agree. The last four rows expect null: two depths without a
    // converter, a blue mask one bit short, and 565 masks at 24 bits.
    const Case cases[] = {
        {32, 0xFF0000, 0xFF00, 0xFF, CopyRow32},   {32, 0xFF, 0xFF00, 0xFF0000, SwapRow32},
        {24, 0xFF0000, 0xFF00, 0xFF, PackRow24},   {24, 0xFF, 0xFF00, 0xFF0000, PackRow24Swapped},
        {16, 0xF800, 0x7E0, 0x1F, PackRow565},     {16, 0x1F, 0x7E0, 0xF800, PackRow565Swapped},
        {16, 0x7C00, 0x3E0, 0x1F, PackRow555},     {16, 0x1F, 0x3E0, 0x7C00, PackRow555Swapped},
        {8, 0, 0, 0, nullptr},                     {15, 0x7C00, 0x3E0, 0x1F, nullptr},
        {32, 0xFF0000, 0xFF00, 0xFE, nullptr},     {24, 0xF800, 0x7E0, 0x1F, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SelectConverter(c.bits, c.r, c.g, c.b), c.want)
            << c.bits << " " << std::hex << c.r << " " << c.g << " " << c.b;
}

}  // namespace
}  // namespace display
