// The PNG writer of the developer tool's pictures: 8 bits per channel, RGB, or RGBA for pictures
// with a transparent colour, deflated. Host-side only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/quilltool_files.h"

namespace tools {

// The PNG file bytes of a width x height picture given as 0x00RRGGBB words, row-major; words
// equal to `transparent` get alpha 0 when hasTransparent is set, all others alpha 255 (without
// it the picture has no alpha channel). Empty only when memory ran out.
std::vector<uint8_t> encodePng(int width, int height, const uint32_t* words, bool hasTransparent,
                               uint32_t transparent);

// quilltool's way to write a picture: encodes it (word 0 transparent when hasTransparent) and
// writes it to path through writeOutput, never over `input` (may be null). The command's exit
// status: 0, or EXIT_FAILED after one line on standard error naming `command`.
int writePng(const char* command, const std::string& path, const InputFile* input, int width,
             int height, const uint32_t* words, bool hasTransparent);

}  // namespace tools
