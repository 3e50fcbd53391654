// The PNG writer of the developer tool's pictures: 8 bits per channel, RGB, or RGBA for pictures
// with a transparent colour, deflated. Host-side only.
#pragma once
#include <cstdint>
#include <vector>

namespace tools {

// The PNG file bytes of a width x height picture given as 0x00RRGGBB words, row-major; words
// equal to `transparent` get alpha 0 when hasTransparent is set, all others alpha 255 (without
// it the picture has no alpha channel). Empty only when memory ran out.
std::vector<uint8_t> encodePng(int width, int height, const uint32_t* words, bool hasTransparent,
                               uint32_t transparent);

}  // namespace tools
