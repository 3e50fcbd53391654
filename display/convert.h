// Row converters from 0x00RRGGBB frame words to the screen's pixel formats, and the choice of one
// from a surface's format. Called from the display window on the main thread.
#pragma once
#include <cstdint>

namespace display {

// Writes count pixels of one frame row into dest in the screen's format (little-endian, packed).
using RowConverter = void (*)(const uint32_t* src, uint8_t* dest, int count);

void CopyRow32(const uint32_t* src, uint8_t* dest, int count);          // words as they are
void SwapRow32(const uint32_t* src, uint8_t* dest, int count);          // red and blue exchanged
void PackRow24(const uint32_t* src, uint8_t* dest, int count);          // bytes B, G, R
void PackRow24Swapped(const uint32_t* src, uint8_t* dest, int count);   // bytes R, G, B
void PackRow565(const uint32_t* src, uint8_t* dest, int count);         // R5 G6 B5
void PackRow565Swapped(const uint32_t* src, uint8_t* dest, int count);  // B5 G6 R5
void PackRow555(const uint32_t* src, uint8_t* dest, int count);         // 0 R5 G5 B5
void PackRow555Swapped(const uint32_t* src, uint8_t* dest, int count);  // 0 B5 G5 R5

// The converter whose bit count and three colour masks all match exactly, or null. Alpha masks
// are not compared.
RowConverter SelectConverter(uint32_t bits, uint32_t redMask, uint32_t greenMask,
                             uint32_t blueMask);

}  // namespace display
