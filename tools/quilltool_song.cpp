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
#include "module/mixer.h"
#include "module/xm_loader.h"
#include "platform/memory.h"
#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace {

constexpr const char* COMMAND = "song";
constexpr uint64_t MAX_FILE_BYTES = 256 << 20;
constexpr long SONGS = 4;

void usage() {
    std::printf(
        "usage: quilltool song N|FILE.xm [--seconds S] --out FILE.wav\n"
        "  Renders embedded song N (1-4) or an XM file to a 44100 Hz stereo 16-bit WAV;\n"
        "  S is a plain decimal number of seconds from 0.001 to 3600 (default 10).\n");
}

// A file's bytes in a block of their own.
struct BlockRelease {
    std::size_t bytes = 0;
    void operator()(uint8_t* block) const { platform::releaseBlock(block, bytes); }
};
using FileBytes = std::unique_ptr<uint8_t, BlockRelease>;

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
    if (wantsHelp(argc, argv)) {
        usage();
        return 0;
    }
    const char* source = nullptr;
    const char* out = nullptr;
    double seconds = DEFAULT_RENDER_SECONDS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            if (!parseSeconds(argv[++i], seconds)) return usageError(COMMAND, SECONDS_RULE);
        } else if (arg == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (!source && arg[0] != '-') {
            source = argv[i];
        } else {
            return usageError(COMMAND, unexpected(argv[i]));
        }
    }
    if (!source) return usageError(COMMAND, "no song given");
    if (!out) return usageError(COMMAND, "--out is required");

    FileBytes file;
    InputFile input;
    const uint8_t* module = nullptr;
    uint32_t length = 0;
    if (isSongNumber(source)) {
        long n = 0;
        if (!parseWhole(source, 1, SONGS, n)) return usageError(COMMAND, rangeRule("the song number", 1, SONGS));
        module = assets::songModule(static_cast<int>(n));
        length = assets::songModuleLength(static_cast<int>(n));
        if (!module || length == 0)
            return failure(COMMAND, "song " + std::to_string(n) + " is not in this build");
    } else {
        // The bytes go to a block of their own (see platform/memory.h): a vector's would be zeroed
        // first, then filled a small page at a time, which costs more than the rest of the loading.
        const auto place = [&file](std::size_t bytes) {
            file = FileBytes(static_cast<uint8_t*>(platform::reserveBlock(bytes)), {bytes});
            return file.get();
        };
        if (std::string error; !readWholeInput(source, MAX_FILE_BYTES, input, place, error))
            return failure(COMMAND, error);
        module = file.get();
        length = static_cast<uint32_t>(file.get_deleter().bytes);
    }
    XmSong* song = XmLoadSongFromMemory(module, static_cast<int32_t>(length));
    file.reset();  // the song holds copies of all it needs
    if (!song) return failure(COMMAND, quoted(source) + " is not a loadable XM module");
    OutputFile wav;
    if (std::string error; !beginOutput(out, isSongNumber(source) ? nullptr : &input, wav, error)) {
        XmFreeSong(song);
        return failure(COMMAND, error);
    }
    std::setvbuf(wav.file, nullptr, _IONBF, 0);  // renderWav gathers its writes itself
    const bool rendered = renderWav(song, std::lround(seconds * XM_OUTPUT_RATE), wav.file);
    XmFreeSong(song);
    return finishOutput(wav, rendered) ? 0 : failure(COMMAND, "cannot write " + quoted(out));
}

}  // namespace tools
