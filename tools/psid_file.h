// The one PSID image builder: a version 2 header of $7C bytes in front of a tune's data. tunescore
// packs the intro's tunes with it; the tests build their small fixture tunes with it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The header's fields; the texts are cut at 32 characters and padded with zero bytes.
struct PsidHeader {
    uint16_t load = 0;  // 0: the data's first two bytes give the load address, as the player wants
    uint16_t init = 0;
    uint16_t play = 0;  // 0: the tune installs its play routine in the interrupt vector
    uint16_t songs = 1;
    uint16_t startSong = 1;
    uint32_t speed = 0;  // bit n set: song n+1 is timed by the CIA rather than the raster
    std::string title, author, released;
    uint16_t flags = 0;
};

// The image: the header, then `data` as it is (for a load address of 0 its first two bytes are the
// load address, low byte first).
std::vector<uint8_t> psidImage(const PsidHeader& header, const std::vector<uint8_t>& data);

}  // namespace tools
