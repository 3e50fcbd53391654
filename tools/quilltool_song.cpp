// quilltool song: renders an embedded XM song or an XM file offline to a 44100 Hz stereo 16-bit
// WAV, through the player's own tick and block-mixing code (no audio device).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/memory_file.h"
#include "module/mixer.h"
#include "module/xm_loader.h"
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

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && size <= MAX_FILE_BYTES && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
    }
    std::fclose(f);
    return ok;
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

// Mixes whole blocks, as the output ring would, and writes each as it comes: the header first,
// its length known, then `frames` frames of samples, little-endian.
bool renderWav(XmSong* song, long frames, std::FILE* f) {
    const std::vector<uint8_t> header = wavHeader(static_cast<uint32_t>(frames * 4));
    bool ok = std::fwrite(header.data(), 1, header.size(), f) == header.size();
    MixRing ring;
    XmStartRing(ring, song);
    std::vector<uint8_t> bytes(XM_BLOCK_FRAMES * 4);
    for (long done = 0; ok && done < frames; done += XM_BLOCK_FRAMES) {
        const int block = ring.nextBlock;
        XmMixBlock(ring);
        const int16_t* first =
            ring.output.data() + static_cast<size_t>(block) * XM_BLOCK_FRAMES * 2;
        const long samples = std::min<long>(XM_BLOCK_FRAMES, frames - done) * 2;
        for (long i = 0; i < samples; ++i) {
            const auto word = static_cast<uint16_t>(first[i]);
            bytes[2 * i] = static_cast<uint8_t>(word);
            bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
        }
        ok = std::fwrite(bytes.data(), 1, static_cast<size_t>(samples) * 2, f) ==
             static_cast<size_t>(samples) * 2;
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

    std::vector<uint8_t> file;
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
        if (!readFile(source, file)) return fail(std::string("cannot read ") + source);
        module = file.data();
        length = static_cast<uint32_t>(file.size());
    }
    XmSong* song = XmLoadSongFromMemory(module, static_cast<int32_t>(length));
    if (!song) return fail(std::string(source) + " is not a loadable XM module");
    std::FILE* f = std::fopen(out, "wb");
    // Large writes: a 60 s song is 10.6 MB, which small stdio buffers split into thousands.
    std::vector<char> buffer(size_t{1} << 18);
    if (f) std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());
    bool ok = f && renderWav(song, std::lround(seconds * XM_OUTPUT_RATE), f);
    ok = f && std::fclose(f) == 0 && ok;
    XmFreeSong(song);
    return ok ? 0 : fail(std::string("cannot write ") + out);
}

}  // namespace tools
