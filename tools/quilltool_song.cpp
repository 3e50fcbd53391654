// quilltool song: renders an embedded XM song or an XM file offline to a 44100 Hz stereo 16-bit
// WAV, through the player's own tick and block-mixing code (no audio device).
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/memory_file.h"
#include "module/mixer.h"
#include "module/xm_loader.h"
#include "platform/memory.h"
#include "tools/quilltool_commands.h"

namespace {

constexpr double MAX_SECONDS = 3600;
constexpr long MAX_FILE_BYTES = 256L << 20;

void usage() {
    std::printf(
        "usage: quilltool song N|FILE.xm --seconds S --out FILE.wav\n"
        "  renders embedded song N (1..4) or an XM file for S seconds (default 10) to a\n"
        "  44100 Hz stereo 16-bit WAV file\n");
}

int fail(const std::string& message) {
    std::fprintf(stderr, "quilltool song: %s\n", message.c_str());
    return 1;
}

// A file's bytes in a block of their own (see platform/memory.h): a vector's would be zeroed
// first, then filled a small page at a time, which costs more than the rest of the loading.
struct BlockRelease {
    std::size_t bytes = 0;
    void operator()(uint8_t* block) const { platform::releaseBlock(block, bytes); }
};
using FileBytes = std::unique_ptr<uint8_t, BlockRelease>;

FileBytes readFile(const char* path) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return nullptr;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= MAX_FILE_BYTES && std::fseek(f, 0, SEEK_SET) == 0;
    FileBytes bytes;
    if (ok) {
        const auto count = static_cast<std::size_t>(size);
        bytes = FileBytes(static_cast<uint8_t*>(platform::reserveBlock(count)), {count});
        ok = bytes && std::fread(bytes.get(), 1, count, f) == count;
    }
    std::fclose(f);
    return ok ? std::move(bytes) : nullptr;
}

void putLE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> wavHeader(uint32_t dataBytes) {
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    putLE(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(header, 16, 4);
    putLE(header, 1, 2);  // PCM
    putLE(header, 2, 2);  // stereo
    putLE(header, XM_OUTPUT_RATE, 4);
    putLE(header, XM_OUTPUT_RATE * 4, 4);
    putLE(header, 4, 2);
    putLE(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    putLE(header, dataBytes, 4);
    return header;
}

// Mixes whole blocks, as the output ring would, and writes them as they come: the header first,
// its length known, then `frames` frames of samples, little-endian, about 57 KB per write (the
// size the system takes fastest; a few kilobytes at a time cost twice as much).
bool renderWav(XmSong* song, long frames, std::FILE* f) {
    constexpr int WRITE_BLOCKS = 16;
    const std::vector<uint8_t> header = wavHeader(static_cast<uint32_t>(frames * 4));
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    // One block of ring is enough when each block is taken as soon as it is mixed, and every page
    // of memory a render touches is a page fault to pay for.
    MixRing ring;
    XmStartRing(ring, song, 1);
    std::vector<uint8_t> bytes(static_cast<size_t>(WRITE_BLOCKS) * XM_BLOCK_FRAMES * 4);
    size_t filled = 0;
    for (long done = 0; ok && done < frames; done += XM_BLOCK_FRAMES) {
        XmMixBlock(ring);
        const int16_t* samples = ring.output.data();
        const auto count = static_cast<size_t>(std::min<long>(XM_BLOCK_FRAMES, frames - done) * 2);
        uint8_t* to = bytes.data() + filled;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(to, samples, count * 2);
        } else {
            for (size_t i = 0; i < count; ++i) {
                const auto word = static_cast<uint16_t>(samples[i]);
                to[2 * i] = static_cast<uint8_t>(word);
                to[2 * i + 1] = static_cast<uint8_t>(word >> 8);
            }
        }
        filled += count * 2;
        if (filled == bytes.size() || done + XM_BLOCK_FRAMES >= frames) {
            ok = std::fwrite(bytes.data(), 1, filled, f) == filled;
            filled = 0;
        }
    }
    return ok;
}

bool isSongNumber(const char* s) {
    return *s != '\0' && std::strspn(s, "0123456789") == std::strlen(s);
}

}  // namespace

namespace tools {

int runSong(int argc, char** argv) {
    const char* source = nullptr;
    const char* out = nullptr;
    double seconds = 10;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help") {
            usage();
            return 0;
        } else if (arg == "--seconds" && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(seconds > 0) || seconds > MAX_SECONDS)
                return fail("--seconds wants a number above 0 and at most 3600");
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (!source && arg.rfind("--", 0) != 0) {
            source = argv[i];
        } else {
            return fail("unexpected argument '" + arg + "' (try quilltool song --help)");
        }
    }
    if (!source || !out) return fail("needs N or FILE.xm and --out FILE.wav (try --help)");

    FileBytes file;
    const uint8_t* module = nullptr;
    uint32_t length = 0;
    if (isSongNumber(source)) {
        const int n = std::strlen(source) == 1 ? source[0] - '0' : 0;
        if (n < 1 || n > 4) return fail("songs are numbered 1 to 4");
        module = assets::songModule(n);
        length = assets::songModuleLength(n);
        if (!module || length == 0) return fail("song " + std::string(source) +
                                                " is not embedded in this build yet");
    } else {
        file = readFile(source);
        if (!file) return fail(std::string("cannot read ") + source);
        module = file.get();
        length = static_cast<uint32_t>(file.get_deleter().bytes);
    }
    XmSong* song = XmLoadSongFromMemory(module, static_cast<int32_t>(length));
    file.reset();  // the song holds copies of all it needs
    if (!song) return fail(std::string(source) + " is not a loadable XM module");
    std::FILE* f = std::fopen(out, "wb");
    if (f) std::setvbuf(f, nullptr, _IONBF, 0);  // renderWav gathers its writes itself
    bool ok = f && renderWav(song, std::lround(seconds * XM_OUTPUT_RATE), f);
    ok = f && std::fclose(f) == 0 && ok;
    XmFreeSong(song);
    return ok ? 0 : fail(std::string("cannot write ") + out);
}

}  // namespace tools
