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
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace {

constexpr uint64_t MAX_FILE_BYTES = 256 << 20;

void usage() {
    std::printf(
        "usage: quilltool song N|FILE.xm --seconds S --out FILE.wav\n"
        "  renders embedded song N (1..4) or an XM file for S seconds (default 10; a plain\n"
        "  decimal number from 0.001 to 3600) to a 44100 Hz stereo 16-bit WAV file\n");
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

// The input's bytes, or null (with the reason) when it is larger than any song or cannot be read.
FileBytes readFile(tools::InputFile& in, std::string& error) {
    FileBytes bytes;
    if (in.bytes > MAX_FILE_BYTES) {
        error = in.path + " is larger than 256 MB";
    } else {
        const auto count = static_cast<std::size_t>(in.bytes);
        bytes = FileBytes(static_cast<uint8_t*>(platform::reserveBlock(count)), {count});
        if (!bytes || !tools::readInput(in, bytes.get(), count)) {
            bytes.reset();
            error = "cannot read " + in.path;
        }
    }
    tools::closeInput(in);
    return bytes;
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
            if (!parseSeconds(argv[++i], seconds)) return fail(SECONDS_RULE);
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
    InputFile input;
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
        std::string error;
        if (!openInput(source, input, error)) return fail(error);
        file = readFile(input, error);
        if (!file) return fail(error);
        module = file.get();
        length = static_cast<uint32_t>(file.get_deleter().bytes);
    }
    XmSong* song = XmLoadSongFromMemory(module, static_cast<int32_t>(length));
    file.reset();  // the song holds copies of all it needs
    if (!song) return fail(std::string(source) + " is not a loadable XM module");
    OutputFile wav;
    if (std::string error; !beginOutput(out, isSongNumber(source) ? nullptr : &input, wav, error)) {
        XmFreeSong(song);
        return fail(error);
    }
    std::setvbuf(wav.file, nullptr, _IONBF, 0);  // renderWav gathers its writes itself
    const bool rendered = renderWav(song, std::lround(seconds * XM_OUTPUT_RATE), wav.file);
    XmFreeSong(song);
    return finishOutput(wav, rendered) ? 0 : fail(std::string("cannot write ") + out);
}

}  // namespace tools
