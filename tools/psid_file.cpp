// Builds PSID images (see psid_file.h). Header words are big-endian.
#include "tools/psid_file.h"

#include <algorithm>
#include <cstring>

namespace tools {

// Builds the image in one zero-filled buffer, so a field left unwritten or a short text ends in
// zeros. Each header value is placed by its fixed offset: word() keeps the low 16 bits, high byte
// first, and text() copies at most 32 bytes. The data follows the header unchanged.
std::vector<uint8_t> psidImage(const PsidHeader& h, const std::vector<uint8_t>& data) {
    constexpr size_t HEADER_BYTES = 0x7C;
    std::vector<uint8_t> image(HEADER_BYTES + data.size(), 0);
    const auto word = [&image](size_t at, uint32_t value) {
        image[at] = static_cast<uint8_t>(value >> 8);
        image[at + 1] = static_cast<uint8_t>(value);
    };
    const auto text = [&image](size_t at, const std::string& s) {
        std::memcpy(&image[at], s.data(), std::min<size_t>(s.size(), 32));
    };
    std::memcpy(image.data(), "PSID", 4);
    word(4, 2);  // version
    word(6, HEADER_BYTES);
    word(8, h.load);
    word(10, h.init);
    word(12, h.play);
    word(14, h.songs);
    word(16, h.startSong);
    // The 32-bit speed takes two words, high half first.
    word(18, h.speed >> 16);
    word(20, h.speed & 0xFFFF);
    text(22, h.title);
    text(54, h.author);
    text(86, h.released);
    word(118, h.flags);
    std::copy(data.begin(), data.end(), image.begin() + HEADER_BYTES);
    return image;
}

}  // namespace tools
