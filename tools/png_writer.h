// A minimal PNG writer for the developer tool's pictures: 8-bit RGBA, zlib stream of stored
// (uncompressed) deflate blocks. Host-side only.
#pragma once
#include <cstdint>
#include <vector>

namespace tools {

// The PNG file bytes of a width x height picture given as 0x00RRGGBB words, row-major; words
// equal to `transparent` get alpha 0 when hasTransparent is set, all others alpha 255.
std::vector<uint8_t> encodePng(int width, int height, const uint32_t* words, bool hasTransparent,
                               uint32_t transparent);

}  // namespace tools
