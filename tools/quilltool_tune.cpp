// quilltool tune: renders an embedded tune, or a PSID file, to a 44100 Hz mono 16-bit WAV through
// the player's own machine path (reset, load, init, one play call per 882 samples), without an
// audio device. Files are checked before the player sees them: the player trusts its images.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "sid/psid_player.h"
#include "tools/quilltool_args.h"
#include "tools/quilltool_commands.h"
#include "tools/quilltool_files.h"

namespace {

constexpr const char* COMMAND = "tune";
constexpr const char* USAGE =
    "usage: quilltool tune N|FILE.sid [--seconds S] --out FILE.wav\n"
    "  Renders embedded tune N (1-12) or a PSID file to a 44100 Hz mono 16-bit WAV;\n"
    "  S is a plain decimal number of seconds from 0.001 to 3600 (default 10).\n";
constexpr uint64_t MAX_FILE_BYTES = 1 << 20;  // a PSID's data fits in 64 KB
constexpr long TUNES = 12;

struct Options {
    const char* source = nullptr;
    const char* out = nullptr;
    double seconds = tools::DEFAULT_RENDER_SECONDS;
};

// Returns an error message, or an empty string when the arguments are complete.
std::string parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            if (!tools::parseSeconds(argv[++i], o.seconds)) return tools::SECONDS_RULE;
        } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            o.out = argv[++i];
        } else if (argv[i][0] == '-' || o.source) {
            return tools::unexpected(argv[i]);
        } else {
            o.source = argv[i];
        }
    }
    if (!o.source) return "no tune given";
    if (!o.out) return "--out is required";
    return "";
}

bool isTuneNumber(const char* s) {
    return *s != '\0' && std::strspn(s, "0123456789") == std::strlen(s);
}

// The checks the player leaves out: magic, data offset and at least one byte of data.
std::string checkPsid(const std::vector<uint8_t>& b) {
    if (b.size() < 8 || (std::memcmp(b.data(), "PSID", 4) != 0 && std::memcmp(b.data(), "RSID", 4)))
        return "not a PSID file";
    uint32_t dataOffset = static_cast<uint32_t>(b[6] << 8 | b[7]);
    if (dataOffset != 0x76 && dataOffset != 0x7C) return "bad data offset in the PSID header";
    if (b.size() < dataOffset + 3) return "truncated PSID file";
    return "";
}

void putLe(std::FILE* f, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

void putWavHeader(std::FILE* f, uint32_t dataBytes) {
    std::fwrite("RIFF", 1, 4, f);
    putLe(f, 36 + dataBytes, 4);
    std::fwrite("WAVEfmt ", 1, 8, f);
    putLe(f, 16, 4);
    putLe(f, 1, 2);  // PCM
    putLe(f, 1, 2);  // mono
    putLe(f, sid::SAMPLE_RATE, 4);
    putLe(f, sid::SAMPLE_RATE * 2, 4);
    putLe(f, 2, 2);
    putLe(f, 16, 2);
    std::fwrite("data", 1, 4, f);
    putLe(f, dataBytes, 4);
}

// Renders ticks ticks of the machine's tune into a WAV file, one tick at a time; false when a
// write failed.
bool renderWav(std::FILE* f, sid::SidMachine& machine, uint32_t ticks) {
    putWavHeader(f, ticks * sid::FRAME_SAMPLES * 2);
    int16_t tick[sid::FRAME_SAMPLES];
    for (uint32_t t = 0; t < ticks; ++t) {
        sid::renderFrame(machine, tick, sid::FRAME_SAMPLES);
        if constexpr (std::endian::native == std::endian::little)
            std::fwrite(tick, sizeof tick[0], sid::FRAME_SAMPLES, f);
        else
            for (int16_t v : tick) putLe(f, static_cast<uint16_t>(v), 2);
    }
    return !std::ferror(f);
}

}  // namespace

namespace tools {

int runTune(int argc, char** argv) {
    if (wantsHelp(argc, argv)) {
        std::fputs(USAGE, stdout);
        return 0;
    }
    Options o;
    if (std::string error = parseOptions(argc, argv, o); !error.empty())
        return usageError(COMMAND, error);

    std::vector<uint8_t> file;
    tools::InputFile input;
    const uint8_t* image = nullptr;
    uint32_t length = 0;
    uint8_t song = 0;
    if (isTuneNumber(o.source)) {
        long n = 0;
        if (!parseWhole(o.source, 1, TUNES, n)) return usageError(COMMAND, rangeRule("the tune number", 1, TUNES));
        const sid::TuneEntry* entry = sid::tuneEntry(static_cast<uint32_t>(n));
        if (!entry || !entry->image)
            return failure(COMMAND, "tune " + std::to_string(n) + " is not in this build");
        image = entry->image;
        length = entry->length;
        song = entry->song;
    } else {
        if (std::string error; !readWholeInput(o.source, MAX_FILE_BYTES, input, file, error))
            return failure(COMMAND, error);
        if (std::string error = checkPsid(file); !error.empty())
            return failure(COMMAND, quoted(o.source) + ": " + error);
        image = file.data();
        length = static_cast<uint32_t>(file.size());
    }

    OutputFile wav;
    if (std::string error; !beginOutput(o.out, file.empty() ? nullptr : &input, wav, error))
        return failure(COMMAND, error);
    auto machine = std::make_unique<sid::SidMachine>();
    sid::machineReset(*machine, sid::SAMPLE_RATE);
    sid::psidLoad(*machine, image, length);
    sid::tuneInit(*machine, song);
    auto ticks = static_cast<uint32_t>(std::ceil(o.seconds * 50));
    if (!finishOutput(wav, renderWav(wav.file, *machine, ticks)))
        return failure(COMMAND, "cannot write " + quoted(o.out));
    if (machine->initHung || machine->playHung)
        std::fprintf(stderr, "quilltool tune: %s\n",
                     machine->playHung
                         ? "the play routine did not return within the step limit and was called "
                           "no more; the rest of the WAV is the chip as it left it"
                         : "the init routine did not return within the step limit and was ended");
    return 0;
}

}  // namespace tools
