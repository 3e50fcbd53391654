// The twelve embedded intro tunes, played by the real player: headers, running time of the driver,
// use of the voices, levels, loop length, and how different they sound. Each tune's three minutes
// of play calls and its first 90 seconds of sound are made once and shared by the tests.
#include "assets/tunes/embedded_tunes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "sid/cpu6502.h"
#include "sid/psid_player.h"
#include "tests/loudness/loudness.h"

namespace {

constexpr int TUNES = 12;
constexpr uint32_t RATE = sid::SAMPLE_RATE;
constexpr int TICKS_PER_SECOND = 50;
constexpr int RUN_TICKS = 180 * TICKS_PER_SECOND;
constexpr int RENDER_TICKS = 90 * TICKS_PER_SECOND;  // longer than any tune's round

// What the registers say a listener hears in one tick: a voice counts while its gate is open.
// (A closed voice still sounds its release, the same way in every round.)
struct Snapshot {
    std::array<sid::VoiceRegisters, 3> voices{};
    uint8_t cutoffHigh = 0, resonanceRouting = 0, modeVolume = 0;
    bool operator==(const Snapshot& o) const {
        for (int v = 0; v < 3; v++) {
            const sid::VoiceRegisters &a = voices[v], &b = o.voices[v];
            if (a.frequency != b.frequency || a.pulseWidth != b.pulseWidth ||
                a.control != b.control || a.attackDecay != b.attackDecay ||
                a.sustainRelease != b.sustainRelease)
                return false;
        }
        return cutoffHigh == o.cutoffHigh && resonanceRouting == o.resonanceRouting &&
               modeVolume == o.modeVolume;
    }
};

// Three minutes of play calls of one tune, without sound: the driver's work and what it asks of
// the chip, tick by tick.
struct TuneRun {
    uint32_t initSteps = 0;
    uint32_t maxPlaySteps = 0;
    uint16_t playAddress = 0;
    std::vector<Snapshot> ticks;
};

// The filter's settings count only while a voice routed through it sounds.
Snapshot snapshot(const sid::SidRegisters& r) {
    Snapshot s;
    bool filterHeard = false;
    for (int v = 0; v < 3; v++)
        if (r.voices[v].control & 1) {
            s.voices[v] = r.voices[v];
            if (!(r.voices[v].control & 0x40)) s.voices[v].pulseWidth = 0;  // only pulse uses it
            filterHeard = filterHeard || (r.resonanceRouting >> v & 1);
        }
    s.modeVolume = r.modeVolume & 0x8F;
    if (filterHeard) {
        s.cutoffHigh = r.cutoffHigh;
        s.resonanceRouting = r.resonanceRouting;
        s.modeVolume = r.modeVolume;
    }
    return s;
}

// A machine with tune n loaded and initialised; also returns the init routine's step count.
std::unique_ptr<sid::SidMachine> startTune(int n, uint32_t* initSteps) {
    auto m = std::make_unique<sid::SidMachine>();
    sid::machineReset(*m, RATE);
    const sid::TuneEntry* entry = sid::tuneEntry(n);
    EXPECT_TRUE(entry && entry->image) << "tune " << n;
    if (!entry || !entry->image) return m;
    sid::psidLoad(*m, entry->image, entry->length);
    *initSteps = sid::cpuRun(*m, m->initAddress, entry->song);
    return m;
}

const TuneRun& tuneRun(int n) {
    static std::array<std::unique_ptr<TuneRun>, TUNES> runs;
    std::unique_ptr<TuneRun>& run = runs[n - 1];
    if (run) return *run;
    run = std::make_unique<TuneRun>();
    auto m = startTune(n, &run->initSteps);
    run->playAddress = m->playAddress;
    for (int t = 0; t < RUN_TICKS; t++) {
        run->maxPlaySteps = std::max(run->maxPlaySteps, sid::cpuRun(*m, m->playAddress, 0));
        run->ticks.push_back(snapshot(m->chip.registers));
    }
    return *run;
}

// The first 90 seconds of tune n as the player renders them.
const std::vector<int16_t>& tuneSound(int n) {
    static std::array<std::vector<int16_t>, TUNES> sounds;
    std::vector<int16_t>& pcm = sounds[n - 1];
    if (!pcm.empty()) return pcm;
    uint32_t initSteps = 0;
    auto m = startTune(n, &initSteps);
    pcm.resize(size_t(RENDER_TICKS) * sid::FRAME_SAMPLES);
    for (int t = 0; t < RENDER_TICKS; t++)
        sid::renderFrame(*m, &pcm[size_t(t) * sid::FRAME_SAMPLES], sid::FRAME_SAMPLES);
    return pcm;
}

uint16_t word(const uint8_t* at) {
    return uint16_t(at[0] << 8 | at[1]);
}

std::string fact(const std::string& key) {
    std::ifstream in(ISSUE_FACTS_FILE);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0)
            return line.substr(line.find_first_not_of(' ', key.size() + 1));
    return "";
}

TEST(EmbeddedTunes, HeadersFollowTheTuneTable) {
    struct Expected {
        uint16_t load, init, play, songs, start;
        uint32_t speed;
    };
    const Expected table[TUNES] = {
        {0x3700, 0x6788, 0x4000, 4, 3, 0},  {0x1000, 0x4000, 0x4040, 2, 1, 1},
        {0x9FF8, 0x9FF8, 0x0000, 1, 1, 1},  {0x0801, 0x1133, 0x4000, 4, 3, 0},
        {0x0700, 0x6680, 0x6800, 34, 1, 0}, {0x3194, 0x3194, 0x6370, 14, 1, 0},
        {0xC000, 0xCC00, 0xCC03, 1, 1, 0},  {0x4EC0, 0x7000, 0x742E, 1, 1, 1},
        {0x1D05, 0x6563, 0x6555, 8, 1, 0},  {0x6400, 0x9853, 0x9850, 7, 1, 0},
        {0x6000, 0x6009, 0x6000, 9, 5, 0},  {0x9FF8, 0x9FF8, 0x0000, 1, 1, 1},
    };
    const std::string composer = fact("sid_composer");
    ASSERT_FALSE(composer.empty());
    for (int n = 1; n <= TUNES; n++) {
        SCOPED_TRACE("tune " + std::to_string(n));
        const uint8_t* image = assets::tuneImage(n);
        uint32_t length = assets::tuneImageLength(n);
        ASSERT_NE(image, nullptr);
        ASSERT_GT(length, 0x7Eu);
        const Expected& e = table[n - 1];
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image), 4), "PSID");
        EXPECT_EQ(word(image + 4), 2);
        EXPECT_EQ(word(image + 6), 0x7C);
        EXPECT_EQ(word(image + 8), 0);  // the load address travels in the data
        EXPECT_EQ(image[0x7C] | image[0x7D] << 8, e.load);
        EXPECT_EQ(word(image + 10), e.init);
        EXPECT_EQ(word(image + 12), e.play);
        EXPECT_EQ(word(image + 14), e.songs);
        EXPECT_EQ(word(image + 16), e.start);
        EXPECT_EQ(uint32_t(word(image + 18)) << 16 | word(image + 20), e.speed);
        EXPECT_EQ(word(image + 118), 0x0014);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(image + 54)).substr(0, 32),
                  composer.substr(0, 32));
        EXPECT_NE(image[22], 0) << "the tune has a name";
        EXPECT_LE(e.load + (length - 0x7E), 0xD000u) << "the data stays below the chip's page";
    }
    EXPECT_EQ(assets::tuneImage(0), nullptr);
    EXPECT_EQ(assets::tuneImage(TUNES + 1), nullptr);
    EXPECT_EQ(assets::tuneImageLength(TUNES + 1), 0u);
}

TEST(EmbeddedTunes, InitAndEveryPlayCallReturnWithinTheStepBound) {
    for (int n = 1; n <= TUNES; n++) {
        const TuneRun& run = tuneRun(n);
        EXPECT_LT(run.initSteps, sid::CPU_STEP_LIMIT) << "tune " << n;
        EXPECT_LT(run.maxPlaySteps, sid::CPU_STEP_LIMIT) << "tune " << n;
        EXPECT_GT(run.maxPlaySteps, 0u) << "tune " << n;
    }
    // The two tunes without a play address in the header install it in the interrupt vector.
    EXPECT_EQ(tuneRun(3).playAddress, 0xC01F);
    EXPECT_EQ(tuneRun(12).playAddress, 0xC01F);
}

// A note shows as a gate opening or, while the gate is open, a change of frequency.
TEST(EmbeddedTunes, EveryVoicePlaysNotes) {
    for (int n = 1; n <= TUNES; n++) {
        const TuneRun& run = tuneRun(n);
        for (int v = 0; v < 3; v++) {
            int notes = 0;
            for (size_t t = 1; t < run.ticks.size(); t++) {
                const sid::VoiceRegisters &now = run.ticks[t].voices[v],
                                          &before = run.ticks[t - 1].voices[v];
                bool open = (now.control & 0xF1) > 1;  // gate and a waveform
                if (open && ((before.control & 1) == 0 || now.frequency != before.frequency))
                    notes++;
            }
            EXPECT_GE(notes, 20) << "tune " << n << " voice " << v + 1;
        }
        EXPECT_NE(run.ticks.back().modeVolume & 15, 0) << "tune " << n;
    }
}

// The shortest period after which the heard registers repeat tick for tick, or 0.
int registerPeriod(const std::vector<Snapshot>& ticks) {
    for (size_t period = 1; period * 2 <= ticks.size(); period++) {
        bool repeats = true;
        for (size_t t = period; t < ticks.size() && repeats; t++)
            repeats = ticks[t] == ticks[t - period];
        if (repeats) return int(period);
    }
    return 0;
}

TEST(EmbeddedTunes, PlayAtLeastAMinuteBeforeRepeatingExactly) {
    for (int n = 1; n <= TUNES; n++) {
        int period = registerPeriod(tuneRun(n).ticks);
        EXPECT_GE(period, 60 * TICKS_PER_SECOND) << "tune " << n;
        EXPECT_LE(period, RENDER_TICKS) << "tune " << n;
    }
}

// The RMS of the quietest five seconds after the first second, in half-second steps.
double quietestFiveSeconds(const std::vector<int16_t>& pcm) {
    const size_t step = RATE / 2, window = 10;
    std::vector<double> power;  // per half second
    for (size_t at = RATE; at + step <= pcm.size(); at += step) {
        double sum = 0;
        for (size_t i = at; i < at + step; i++) sum += double(pcm[i]) * pcm[i];
        power.push_back(sum / double(step));
    }
    double quietest = 1e18;
    for (size_t w = 0; w + window <= power.size(); w++) {
        double sum = 0;
        for (size_t k = w; k < w + window; k++) sum += power[k];
        quietest = std::min(quietest, std::sqrt(sum / double(window)));
    }
    return quietest;
}

// The share of power in each third of an octave from 50 Hz up, over the first 80 seconds.
std::vector<double> spectrumShape(const std::vector<int16_t>& pcm) {
    constexpr size_t N = 4096;
    constexpr int BANDS = 24;
    std::vector<double> bands(BANDS, 0.0);
    for (size_t start = RATE; start + N <= 80 * size_t(RATE); start += 5 * N) {
        std::vector<std::complex<double>> x(N);
        for (size_t i = 0; i < N; i++)
            x[i] = pcm[start + i] * (0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / N));
        for (size_t i = 1, j = 0; i < N; i++) {  // iterative radix-2 transform
            size_t bit = N >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(x[i], x[j]);
        }
        for (size_t len = 2; len <= N; len <<= 1) {
            std::complex<double> unit = std::polar(1.0, -2 * std::numbers::pi / double(len));
            for (size_t i = 0; i < N; i += len) {
                std::complex<double> w = 1;
                for (size_t k = 0; k < len / 2; k++, w *= unit) {
                    std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                    x[i + k] = a + b;
                    x[i + k + len / 2] = a - b;
                }
            }
        }
        for (size_t i = 1; i < N / 2; i++) {
            double hz = double(i) * RATE / N;
            int band = int(std::floor(3 * std::log2(hz / 50.0)));
            if (band >= 0 && band < BANDS) bands[size_t(band)] += std::norm(x[i]);
        }
    }
    double total = 0;
    for (double b : bands) total += b;
    for (double& b : bands) b /= total;
    return bands;
}

// One test for the four checks of the rendered sound, so that each tune is rendered once.
// A sample beyond the 16-bit range wraps to the other sign: it shows near full scale, or as a
// jump larger than three voices at full volume can make from one sample to the next. The intro
// switches tunes on F1 to F12, so their loudness over the first minute stays within 3 LU.
TEST(EmbeddedTunes, SoundIsSteadyClearOfTheWrapDistinctAndEvenlyLoud) {
    const int maxStep = 3 * 1024 * 15;
    const double maxSpread = 3.0;
    std::vector<std::vector<double>> shapes;
    std::vector<double> lufs;
    for (int n = 1; n <= TUNES; n++) {
        const std::vector<int16_t>& pcm = tuneSound(n);
        lufs.push_back(loudness::integrated(pcm.data(), 60 * size_t(RATE), 1, RATE));
        EXPECT_GT(quietestFiveSeconds(pcm), 1000.0) << "tune " << n << ": quietest five seconds";
        int peak = 0, step = 0;
        for (size_t i = 0; i < pcm.size(); i++) {
            peak = std::max(peak, std::abs(int(pcm[i])));
            if (i) step = std::max(step, std::abs(int(pcm[i]) - int(pcm[i - 1])));
        }
        EXPECT_LE(peak, 30000) << "tune " << n;
        EXPECT_GT(peak, 8000) << "tune " << n << " is too quiet";
        EXPECT_LT(step, maxStep) << "tune " << n;
        shapes.push_back(spectrumShape(pcm));
    }
    for (int a = 0; a < TUNES; a++)
        for (int b = a + 1; b < TUNES; b++) {
            double distance = 0;
            for (size_t k = 0; k < shapes[a].size(); k++)
                distance += std::abs(shapes[a][k] - shapes[b][k]);
            EXPECT_GT(distance, 0.2) << "the spectra of tunes " << a + 1 << " and " << b + 1;
        }
    const auto [quietest, loudest] = std::minmax_element(lufs.begin(), lufs.end());
    EXPECT_LE(*loudest - *quietest, maxSpread)
        << "tune " << loudest - lufs.begin() + 1 << " at " << *loudest << " LUFS, tune "
        << quietest - lufs.begin() + 1 << " at " << *quietest << " LUFS";
}

}  // namespace
