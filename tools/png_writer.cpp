// PNG encoding over zlib: the rows, each behind filter byte 0, deflated as one zlib stream into
// one IDAT chunk; the chunks and their CRCs are written here. zlib rather than libpng because the
// Windows quilltool needs it too and Debian cross-builds zlib for mingw-w64 but not libpng.
#include "tools/png_writer.h"

#include <zlib.h>

#include "tools/quilltool_args.h"

#include <cstddef>

namespace tools {
namespace {

// Level 9 saves about five percent more on the reader's frames and takes five to fourteen times
// as long.
constexpr int DEFLATE_LEVEL = 6;

void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, static_cast<uint32_t>(
                   crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> z(size);
    // Only a lack of memory makes compress2 fail with a buffer of compressBound's size.
    const int result = compress2(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                                 DEFLATE_LEVEL);
    z.resize(result == Z_OK ? size : 0);
    return z;
}

}  // namespace

std::vector<uint8_t> encodePng(int width, int height, const uint32_t* words, bool hasTransparent,
                               uint32_t transparent) {
    const int channels = hasTransparent ? 4 : 3;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * channels + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x) {
            const uint32_t w = words[static_cast<size_t>(y) * width + x] & 0xFFFFFF;
            raw.push_back(static_cast<uint8_t>(w >> 16));
            raw.push_back(static_cast<uint8_t>(w >> 8));
            raw.push_back(static_cast<uint8_t>(w));
            if (hasTransparent) raw.push_back(w == transparent ? 0 : 255);
        }
    }
    const std::vector<uint8_t> idat = deflated(raw);
    if (idat.empty()) return {};
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put32(header, static_cast<uint32_t>(width));
    put32(header, static_cast<uint32_t>(height));
    // 8 bits per channel, RGBA or RGB, deflate, no filter method beyond the basic, no interlace.
    header.insert(header.end(), {8, static_cast<uint8_t>(hasTransparent ? 6 : 2), 0, 0, 0});
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", idat);
    chunk(png, "IEND", {});
    return png;
}

int writePng(const char* command, const std::string& path, const InputFile* input, int width,
             int height, const uint32_t* words, bool hasTransparent) {
    const std::vector<uint8_t> png = encodePng(width, height, words, hasTransparent, 0);
    if (png.empty()) return failure(command, "no memory to deflate the picture");
    if (std::string error; !writeOutput(path, input, png.data(), png.size(), error))
        return failure(command, error);
    return 0;
}

}  // namespace tools
