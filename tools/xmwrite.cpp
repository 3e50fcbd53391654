// xmwrite: turns the song sources of assets/songs/ into XM modules (version 0x0104) and into the
// C++ include that compiles them into the program. A host program run at build time. Every sample
// is synthesised here from the instrument definitions; the output is deterministic (fixed seeds,
// exact loop periods, integer quantisation), so the same sources always give the same bytes.
// usage: xmwrite FACTS OUTDIR SONG.song... (song n is the n-th source; writes OUTDIR/songN.xm and
// OUTDIR/embedded_songs_data.inc)
//
// A song source is lines of words; a word starting with '#' starts a comment.
//   channels N | frequencies linear|amiga | speed N | tempo N | restart N | instruments N
//   instrument N            then indented settings: name TEXT ($title, $composer from the facts),
//       sample KIND key=value...  (osc, pluck, bell, kick, snare, hat, crash, clap, tom),
//       bits 8|16, volume, panning, finetune,
//       volenv/panenv X:Y... [sus=I] [loop=A-B], fadeout N, autovib TYPE SWEEP DEPTH RATE
//   track NAME              then rows: ROW[-LAST[/STEP]] NOTE INSTRUMENT VOLUME EFFECT (any
//       field may be left out; C-4 C#4 === notes, vNN/pH/xHH volume column, A0F-style effects),
//       or "repeat N" to tile the first N rows over the 64
//   pattern NAME [from OTHER] then CH TRACK [+/-SEMITONES] [d=DELAY] [v=PERCENT] [pan=P]
//       or "CH -" to empty a channel; later lines add to what a channel already has
//   order NAME...
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/issue_facts.h"
#include "tools/quilltool_files.h"
#include "tools/xm_file.h"

namespace {

constexpr int ROWS = 64;
constexpr double C4_HZ = 261.6255653;
constexpr double TWO_PI = 6.283185307179586;

// ---------------------------------------------------------------- errors and small parsing helpers

std::string gWhere = "xmwrite";

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "xmwrite: %s: %s\n", gWhere.c_str(), message.c_str());
    std::exit(1);
}

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

int toInt(const std::string& s, int lo, int hi) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < lo || v > hi)
        fail("'" + s + "' is not a number in " + std::to_string(lo) + ".." + std::to_string(hi));
    return static_cast<int>(v);
}

double toReal(const std::string& s) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (s.empty() || *end != '\0') fail("'" + s + "' is not a number");
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------- song model

struct Cell {
    uint8_t note = 0;  // 0 none, 1..96, 97 key-off (as in the file)
    uint8_t inst = 0;
    uint8_t vol = 0;
    uint8_t fx = 0;
    uint8_t param = 0;
};

using Column = std::vector<Cell>;          // ROWS cells of one channel
using PatternCells = std::vector<Column>;  // one column per channel

struct Envelope {
    std::vector<std::pair<int, int>> points;
    int sustain = -1, loopStart = -1, loopEnd = -1;
};

struct Instrument {
    std::string name;
    std::vector<double> wave;  // -1..1; empty: the instrument has no sample
    int bits = 16;
    int volume = 64, panning = 128, finetune = 0, relnote = 0;
    int loopType = 0;  // 0 none, 1 forward, 2 ping-pong
    uint32_t loopStart = 0, loopLength = 0;
    Envelope volEnv, panEnv;
    int fadeout = 0;
    int vibType = 0, vibSweep = 0, vibDepth = 0, vibRate = 0;
};

struct Song {
    std::string title, composer;
    int channels = 4;
    bool linear = true;
    int speed = 6, tempo = 125, restart = 0;
    std::vector<Instrument> instruments;
    std::map<std::string, Column> tracks;
    std::vector<PatternCells> patterns;
    std::map<std::string, int> patternIndex;
    std::vector<int> order;
};

// ---------------------------------------------------------------- synthesis

// 15-bit linear congruential noise with a fixed seed per sample, so every build sounds the same.
struct Noise {
    uint32_t state;
    double next() {
        state = state * 1103515245u + 12345u;
        return static_cast<double>((state >> 16) & 0x7FFF) / 16384.0 - 1.0;
    }
};

struct OnePole {  // low-pass; high-pass as input minus its output
    double a = 1.0, y = 0.0;
    void set(double cutoff, double rate) { a = 1.0 - std::exp(-TWO_PI * cutoff / rate); }
    double low(double x) { return y += a * (x - y); }
    double high(double x) { return x - low(x); }
};

using Params = std::map<std::string, double>;

double param(const Params& p, const char* key, double fallback) {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
}

// Relative note and finetune that make a sample recorded at `rate` play at its own rate on C-4.
void tuneTo(Instrument& ins, double rate) {
    double semis = 12.0 * std::log2(rate / 8363.0);
    ins.relnote = static_cast<int>(std::lround(semis));
    ins.finetune = static_cast<int>(std::lround((semis - ins.relnote) * 128.0));
    if (ins.finetune > 127) ins.finetune = 127;
}

// Amplitude of harmonic k of each waveform: saw, square, triangle, sine, pulse of width pw.
double harmonicAmp(int wave, int k, double pw) {
    const bool odd = k & 1;
    switch (wave) {
        case 0:
            return 1.0 / k;
        case 1:
            return odd ? 1.0 / k : 0.0;
        case 2:
            return odd ? ((k & 2) ? -1.0 : 1.0) / (double(k) * k) : 0.0;
        case 3:
            return k == 1 ? 1.0 : 0.0;
        default:
            return std::sin(3.141592653589793 * k * pw) / k;
    }
}

// Band-limited additive oscillator bank. Voice v runs cycles + offset(v) whole periods over the
// sample, so the sample is exactly periodic and loops without a seam; detuned voices beat once per
// loop. A chord (semitones over the root) gives each tone the nearest whole number of periods.
// Optional breath noise makes it aperiodic: such sounds take a ping-pong loop instead.
void synthOsc(Instrument& ins, const Params& p, const std::vector<double>& chord) {
    const int cycle = static_cast<int>(param(p, "cycle", 128));
    const int voices = static_cast<int>(param(p, "voices", 1));
    const int cycles = static_cast<int>(param(p, "cycles", voices > 1 ? 64 : 4));
    const int detune = static_cast<int>(param(p, "detune", 1));
    const int wave = static_cast<int>(param(p, "wave", 0));
    const int harm = static_cast<int>(param(p, "harm", cycle / 2 - 1));
    const double bright = param(p, "bright", 0.0), pw = param(p, "pw", 0.5);
    const double breath = param(p, "breath", 0.0);
    const int n = cycle * cycles;
    ins.wave.assign(n, 0.0);
    Noise rng{0x5EED0000u + static_cast<uint32_t>(cycle * 31 + voices * 7 + wave)};
    for (size_t t = 0; t < chord.size() * voices; ++t) {
        const int v = static_cast<int>(t % voices);
        const int offset = (v & 1 ? 1 : -1) * ((v + 1) / 2) * detune;
        const double ratio = std::pow(2.0, chord[t / voices] / 12.0);
        const int64_t turns = std::lround(cycles * ratio) + offset;
        for (int k = 1; k <= harm; ++k) {
            double a = harmonicAmp(wave, k, pw);
            if (bright > 0) a /= std::sqrt(1.0 + std::pow(k / bright, 4.0));
            if (a == 0.0) continue;
            const double phase = (rng.next() + 1.0) * 3.14159;
            for (int i = 0; i < n; ++i)
                ins.wave[i] += a * std::sin(TWO_PI * double((k * turns * i) % n) / n + phase);
        }
    }
    if (breath > 0) {
        OnePole lp, hp;
        lp.set(3000, cycle * C4_HZ);
        hp.set(400, cycle * C4_HZ);
        double peak = 0;
        for (double s : ins.wave) peak = std::max(peak, std::fabs(s));
        for (double& s : ins.wave) s += breath * peak * hp.high(lp.low(rng.next()));
    }
    tuneTo(ins, cycle * C4_HZ);
    ins.loopType = breath > 0 ? 2 : 1;
    ins.loopStart = 0;
    ins.loopLength = n;
}

// Plucked string: a noise burst circulating in a delay line of one period with a damped average.
void synthPluck(Instrument& ins, const Params& p) {
    const int cycle = static_cast<int>(param(p, "cycle", 128));
    const double rate = (cycle + 0.5) * C4_HZ;
    const int n = static_cast<int>(param(p, "length", 1.2) * rate);
    const double damp = param(p, "damp", 0.996);
    OnePole tone;
    tone.set(param(p, "tone", 4000), rate);
    Noise rng{0x91C0u + static_cast<uint32_t>(cycle)};
    std::vector<double> line(cycle + 1);
    double mean = 0;
    for (double& s : line) mean += (s = tone.low(rng.next())) / line.size();
    for (double& s : line) s -= mean;  // the averaging loop keeps any offset for ever
    ins.wave.resize(n);
    for (int i = 0; i < n; ++i) {
        const int j = i % (cycle + 1);
        const double out = line[j];
        line[j] = damp * 0.5 * (out + line[(j + 1) % (cycle + 1)]);
        ins.wave[i] = out;
    }
    // Drive squashes the strike against the ring, so the string carries on in a busy mix.
    const double drive = param(p, "drive", 0.0);
    if (drive > 0) {
        double peak = 0;
        for (double x : ins.wave) peak = std::max(peak, std::fabs(x));
        for (double& x : ins.wave) x = std::tanh(drive * x / peak);
    }
    tuneTo(ins, rate);
}

// Bell: a sustained harmonic core plus inharmonic partials that die away before the loop, so the
// loop (whole periods of the core) is seamless and the strike still rings metallic.
void synthBell(Instrument& ins, const Params& p) {
    const int cycle = static_cast<int>(param(p, "cycle", 64));
    const double rate = cycle * C4_HZ;
    const int attackCycles = static_cast<int>(param(p, "strike", 1.2) * C4_HZ);
    const int loopCycles = 8;
    const int n = cycle * (attackCycles + loopCycles);
    const double fadeEnd = double(cycle) * attackCycles;
    const double partials[4][3] = {
        {2.76, 0.6, 0.5}, {5.40, 0.4, 0.3}, {8.93, 0.25, 0.18}, {13.34, 0.15, 0.1}};
    ins.wave.resize(n);
    for (int i = 0; i < n; ++i) {
        const double core = double(i % cycle) / cycle;
        double s = std::sin(TWO_PI * core) + 0.35 * std::sin(TWO_PI * 2 * core) +
                   0.1 * std::sin(TWO_PI * 4 * core);
        const double t = i / rate;
        const double fade = i < fadeEnd ? 1.0 - i / fadeEnd : 0.0;
        for (const auto& q : partials)
            s += fade * q[1] * std::exp(-t / q[2]) * std::sin(TWO_PI * q[0] * C4_HZ * t);
        ins.wave[i] = s;
    }
    tuneTo(ins, rate);
    ins.loopType = 1;
    ins.loopStart = cycle * attackCycles;
    ins.loopLength = cycle * loopCycles;
}

double softClip(double x, double drive) {
    return std::tanh(drive * x) / std::tanh(drive);
}

// Drums are one-shots recorded at `rate` that sound as made on C-4.
void synthDrum(Instrument& ins, const std::string& kind, const Params& p) {
    const double rate = param(p, "rate", 33452);
    const double len = param(p, "length", 0.4);
    const int n = static_cast<int>(len * rate);
    Noise rng{0xD0D0u + static_cast<uint32_t>(kind.size() * 977 + kind[0])};
    OnePole lp, hp, hp2;
    ins.wave.resize(n);
    double phase = 0;
    const double metal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double metalPhase[6] = {0, 0, 0, 0, 0, 0};
    if (kind == "kick" || kind == "tom") {
        const bool kick = kind == "kick";
        const double f0 = param(p, "f0", kick ? 150 : 220), f1 = param(p, "f1", kick ? 46 : 110);
        const double decay = param(p, "decay", kick ? 0.22 : 0.25);
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            phase += TWO_PI * (f1 + (f0 - f1) * std::exp(-t / 0.035)) / rate;
            double s = std::sin(phase) * std::exp(-t / decay);
            s += param(p, "click", kick ? 0.5 : 0.2) * rng.next() * std::exp(-t / 0.002);
            ins.wave[i] = softClip(s, param(p, "drive", kick ? 2.0 : 1.2));
        }
    } else if (kind == "snare") {
        lp.set(param(p, "tone", 7000), rate);
        hp.set(600, rate);
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            const double body = (std::sin(TWO_PI * 185 * t) + 0.6 * std::sin(TWO_PI * 330 * t)) *
                                std::exp(-t / 0.05);
            const double hiss =
                hp.high(lp.low(rng.next())) * std::exp(-t / param(p, "decay", 0.14));
            ins.wave[i] = softClip(param(p, "body", 0.6) * body + 1.4 * hiss, 1.5);
        }
    } else if (kind == "hat" || kind == "crash") {
        hp.set(param(p, "cut", 6500), rate);
        hp2.set(param(p, "cut", 6500), rate);
        const double decay = param(p, "decay", kind == "hat" ? 0.045 : 1.1);
        const double pitch = param(p, "pitch", 1.0);
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            double m = 0;
            for (int k = 0; k < 6; ++k) {
                metalPhase[k] += metal[k] * pitch / rate;
                m += (metalPhase[k] - std::floor(metalPhase[k]) < 0.5) ? 1.0 : -1.0;
            }
            const double mix = param(p, "metal", 0.5) * m / 6 + rng.next();
            const double attack = std::min(1.0, t / 0.0015);
            ins.wave[i] = hp2.high(hp.high(mix)) * attack * std::exp(-t / decay);
        }
    } else if (kind == "clap") {
        lp.set(2600, rate);
        hp.set(900, rate);
        for (int i = 0; i < n; ++i) {
            const double t = i / rate;
            double env = 0;
            for (int b = 0; b < 3; ++b)
                if (t >= b * 0.011) env = std::max(env, std::exp(-(t - b * 0.011) / 0.004));
            if (t >= 0.03)
                env = std::max(env, 0.7 * std::exp(-(t - 0.03) / param(p, "decay", 0.13)));
            ins.wave[i] = hp.high(lp.low(rng.next())) * env;
        }
    } else {
        fail("unknown sample kind '" + kind + "'");
    }
    tuneTo(ins, rate);
}

// Scales the sample to the wanted peak; a sample without loop also fades out over its last
// 2048 points, so a note that plays to its end does not click.
void normalise(Instrument& ins, double peakWanted) {
    if (ins.loopType == 0) {
        const size_t n = ins.wave.size(), fade = std::min<size_t>(2048, n);
        for (size_t i = 0; i < fade; ++i) ins.wave[n - 1 - i] *= double(i) / fade;
    }
    double peak = 0;
    for (double s : ins.wave) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (double& s : ins.wave) s *= peakWanted / peak;
}

// ---------------------------------------------------------------- source parsing

// A cell field is recognised by its shape: C-4 / C#4 / === (note), 1..2 digits (instrument),
// vNN (set volume, decimal), pH (set panning, hex nibble), xHH (raw volume byte), and three
// characters type+param such as A0F or R43 (effect).
void parseCellToken(const std::string& t, Cell& c) {
    if (t.find_first_not_of('.') == std::string::npos) return;
    if (t == "===") {
        c.note = 97;
        return;
    }
    if (t.size() == 3 && t[0] >= 'A' && t[0] <= 'G' && (t[1] == '-' || t[1] == '#') &&
        t[2] >= '0' && t[2] <= '7') {
        static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};
        int note = (t[2] - '0') * 12 + semis[t[0] - 'A'] + (t[1] == '#' ? 1 : 0) + 1;
        if (note < 1 || note > 96) fail("note out of range: " + t);
        c.note = static_cast<uint8_t>(note);
        return;
    }
    if (t.size() <= 2 && std::isdigit(static_cast<unsigned char>(t[0]))) {
        c.inst = static_cast<uint8_t>(toInt(t, 1, 128));
        return;
    }
    if (t[0] == 'v') {
        c.vol = static_cast<uint8_t>(0x10 + toInt(t.substr(1), 0, 64));
        return;
    }
    if (t[0] == 'p' && t.size() == 2 && hexDigit(t[1]) >= 0) {
        c.vol = static_cast<uint8_t>(0xC0 + hexDigit(t[1]));
        return;
    }
    if (t[0] == 'x' && t.size() == 3 && hexDigit(t[1]) >= 0 && hexDigit(t[2]) >= 0) {
        c.vol = static_cast<uint8_t>(hexDigit(t[1]) * 16 + hexDigit(t[2]));
        return;
    }
    if (t.size() == 3 && hexDigit(t[1]) >= 0 && hexDigit(t[2]) >= 0) {
        int type = -1;
        if (t[0] >= '0' && t[0] <= '9') type = t[0] - '0';
        if (t[0] >= 'A' && t[0] <= 'Z') type = t[0] - 'A' + 10;
        if (type >= 0) {
            c.fx = static_cast<uint8_t>(type);
            c.param = static_cast<uint8_t>(hexDigit(t[1]) * 16 + hexDigit(t[2]));
            return;
        }
    }
    fail("cannot read cell field '" + t + "'");
}

Envelope parseEnvelope(const std::vector<std::string>& w) {
    Envelope e;
    for (size_t i = 1; i < w.size(); ++i) {
        const std::string& s = w[i];
        const size_t colon = s.find(':');
        const size_t eq = s.find('=');
        if (eq != std::string::npos) {
            const std::string key = s.substr(0, eq), val = s.substr(eq + 1);
            if (key == "sus") {
                e.sustain = toInt(val, 0, 11);
            } else if (key == "loop") {
                const size_t dash = val.find('-');
                if (dash == std::string::npos) fail("envelope loop wants a-b");
                e.loopStart = toInt(val.substr(0, dash), 0, 11);
                e.loopEnd = toInt(val.substr(dash + 1), e.loopStart, 11);
            } else {
                fail("unknown envelope setting '" + key + "'");
            }
        } else if (colon != std::string::npos) {
            e.points.push_back(
                {toInt(s.substr(0, colon), 0, 65535), toInt(s.substr(colon + 1), 0, 64)});
        } else {
            fail("envelope point wants x:y");
        }
    }
    if (e.points.size() < 2 || e.points.size() > 12) fail("an envelope has 2 to 12 points");
    for (size_t i = 1; i < e.points.size(); ++i)
        if (e.points[i].first <= e.points[i - 1].first) fail("envelope ticks must rise");
    const int last = static_cast<int>(e.points.size()) - 1;
    if (e.sustain > last || e.loopEnd > last) fail("envelope point index beyond its points");
    return e;
}

void synthesise(Instrument& ins, const std::vector<std::string>& w) {
    if (w.size() < 2) fail("sample wants a kind");
    Params p;
    std::vector<double> chord = {0.0};
    for (size_t i = 2; i < w.size(); ++i) {
        const size_t eq = w[i].find('=');
        if (eq == std::string::npos) fail("sample settings are key=value");
        const std::string key = w[i].substr(0, eq), val = w[i].substr(eq + 1);
        if (key == "chord") {
            chord.clear();
            std::istringstream tones(val);
            for (std::string tone; std::getline(tones, tone, ':');) chord.push_back(toReal(tone));
            continue;
        }
        static const char* waves[5] = {"saw", "square", "tri", "sine", "pulse"};
        bool named = false;
        for (int k = 0; k < 5; ++k)
            if (key == "wave" && val == waves[k]) p[key] = k, named = true;
        if (!named) p[key] = toReal(val);
    }
    const std::string& kind = w[1];
    if (kind == "osc")
        synthOsc(ins, p, chord);
    else if (kind == "pluck")
        synthPluck(ins, p);
    else if (kind == "bell")
        synthBell(ins, p);
    else
        synthDrum(ins, kind, p);
    normalise(ins, param(p, "amp", 0.9));
}

void parseInstrumentLine(Instrument& ins, const std::vector<std::string>& w) {
    const std::string& k = w[0];
    auto arg = [&](size_t i, int lo, int hi) {
        if (w.size() <= i) fail(k + " wants more values");
        return toInt(w[i], lo, hi);
    };
    if (k == "sample")
        synthesise(ins, w);
    else if (k == "bits" && w.size() > 1 && (w[1] == "8" || w[1] == "16"))
        ins.bits = w[1] == "8" ? 8 : 16;
    else if (k == "volume")
        ins.volume = arg(1, 0, 64);
    else if (k == "panning")
        ins.panning = arg(1, 0, 255);
    else if (k == "volenv")
        ins.volEnv = parseEnvelope(w);
    else if (k == "panenv")
        ins.panEnv = parseEnvelope(w);
    else if (k == "finetune")
        ins.finetune = arg(1, -128, 127);
    else if (k == "fadeout")
        ins.fadeout = arg(1, 0, 32767);
    else if (k == "autovib") {
        ins.vibType = arg(1, 0, 3);
        ins.vibSweep = arg(2, 0, 255);
        ins.vibDepth = arg(3, 0, 15);
        ins.vibRate = arg(4, 0, 63);
    } else {
        fail("unknown instrument setting '" + k + "'");
    }
}

std::string substitute(std::string text, const Song& song) {
    const std::pair<const char*, const std::string*> keys[2] = {{"$title", &song.title},
                                                                {"$composer", &song.composer}};
    for (const auto& [key, value] : keys)
        for (size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, std::string(key).size(), *value);
    return text;
}

// Lays `track` into `column`: transposed, delayed by some rows, its volumes scaled, panned; fields
// the track leaves empty keep what the column had.
void overlay(Column& column, const Column& track, const std::vector<std::string>& options,
             const Song& song) {
    int transpose = 0, delay = 0, scale = 100, pan = -1;
    for (const std::string& s : options) {
        if (s[0] == '+' || s[0] == '-')
            transpose = toInt(s.substr(1), 0, 95) * (s[0] == '-' ? -1 : 1);
        else if (s.rfind("d=", 0) == 0)
            delay = toInt(s.substr(2), 0, 63);
        else if (s.rfind("v=", 0) == 0)
            scale = toInt(s.substr(2), 0, 100);
        else if (s.rfind("pan=", 0) == 0)
            pan = toInt(s.substr(4), 0, 255);
        else
            fail("unknown track option '" + s + "'");
    }
    int lastInst = 0;
    for (int r = 0; r + delay < ROWS; ++r) {
        Cell c = track[r];
        if (c.inst) lastInst = c.inst;
        if (c.note >= 1 && c.note <= 96) {
            const int n = c.note + transpose;
            if (n < 1 || n > 96) fail("transposed note leaves the keyboard");
            c.note = static_cast<uint8_t>(n);
        }
        if (scale != 100) {
            const int used = lastInst;
            if (c.vol >= 0x10 && c.vol <= 0x50) {
                c.vol = static_cast<uint8_t>(0x10 + (c.vol - 0x10) * scale / 100);
            } else if (c.vol == 0 && c.note >= 1 && c.note <= 96 && used >= 1 &&
                       used <= static_cast<int>(song.instruments.size())) {
                c.vol =
                    static_cast<uint8_t>(0x10 + song.instruments[used - 1].volume * scale / 100);
            }
        }
        // A note with an instrument resets the channel's panning, so the panning rides on each
        // note: in the volume column where it is free, else as effect 8 in place of the track's
        // effect (a copy laid elsewhere in the stereo field does without its slides).
        if (pan >= 0 && c.note >= 1 && c.note <= 96) {
            if (c.vol == 0)
                c.vol = static_cast<uint8_t>(0xC0 | (pan >> 4));
            else
                c.fx = 8, c.param = static_cast<uint8_t>(pan);
        }
        Cell& d = column[r + delay];
        if (c.note) d.note = c.note;
        if (c.inst) d.inst = c.inst;
        if (c.vol) d.vol = c.vol;
        if (c.fx || c.param) d.fx = c.fx, d.param = c.param;
    }
}

void parseSong(const std::string& path, Song& song, const std::map<std::string, std::string>& facts,
               int number) {
    std::string source, error;
    if (!tools::readSource(path, source, error)) fail(error);
    std::istringstream in(source);
    const std::string prefix = "song" + std::to_string(number) + "_";
    auto fact = [&](const std::string& key) {
        auto it = facts.find(prefix + key);
        if (it == facts.end()) fail("facts lack " + prefix + key);
        return it->second;
    };
    song.title = fact("title");
    song.composer = fact("composer");
    if (song.title.size() > 20 || song.composer.size() > 20)
        fail("title or composer over 20 characters");

    enum class In { TOP, INSTRUMENT, TRACK, PATTERN } state = In::TOP;
    Instrument* ins = nullptr;
    Column* track = nullptr;
    PatternCells* pattern = nullptr;
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        gWhere = path + ":" + std::to_string(lineNo);
        // A comment starts with a word that begins with '#' (C#4 is a note, not a comment).
        for (size_t at = 0; (at = line.find('#', at)) != std::string::npos; ++at)
            if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]))) {
                line.resize(at);
                break;
            }
        const std::vector<std::string> w = splitWords(line);
        if (w.empty()) continue;
        const std::string& k = w[0];
        const std::string value = w.size() > 1 ? w[1] : "";
        static const char* const TOP_WORDS[] = {"channels", "frequencies", "speed",       "tempo",
                                                "restart",  "instrument",  "instruments", "track",
                                                "pattern",  "order"};
        for (const char* top : TOP_WORDS)
            if (k == top) state = In::TOP;
        if (state == In::INSTRUMENT) {
            if (k == "name") {
                const size_t at = line.find("name") + 4;
                const size_t from = line.find_first_not_of(' ', at);
                ins->name = from == std::string::npos ? "" : substitute(line.substr(from), song);
                if (ins->name.size() > 22) fail("instrument name over 22 characters");
            } else {
                parseInstrumentLine(*ins, w);
            }
        } else if (state == In::TRACK) {
            if (k == "repeat") {
                const int span = toInt(value, 1, ROWS);
                for (int r = span; r < ROWS; ++r) (*track)[r] = (*track)[r % span];
            } else {
                // A row, or a range of rows "first-last" or "first-last/step" given the same cell.
                const size_t dash = k.find('-'), slash = k.find('/');
                const int first = toInt(k.substr(0, dash), 0, ROWS - 1);
                const int last = dash == std::string::npos
                                     ? first
                                     : toInt(k.substr(dash + 1, slash - dash - 1), first, ROWS - 1);
                const int step =
                    slash == std::string::npos ? 1 : toInt(k.substr(slash + 1), 1, ROWS);
                Cell c;
                for (size_t i = 1; i < w.size(); ++i) parseCellToken(w[i], c);
                for (int r = first; r <= last; r += step) (*track)[r] = c;
            }
        } else if (state == In::PATTERN) {
            const int ch = toInt(k, 1, song.channels) - 1;
            if (w.size() < 2) fail("pattern line wants a channel and a track");
            if (w[1] == "-") {
                (*pattern)[ch] = Column(ROWS);
                continue;
            }
            auto t = song.tracks.find(w[1]);
            if (t == song.tracks.end()) fail("no track named '" + w[1] + "'");
            overlay((*pattern)[ch], t->second, std::vector<std::string>(w.begin() + 2, w.end()),
                    song);
        } else if (k == "channels") {
            song.channels = toInt(value, 1, 32);
        } else if (k == "frequencies") {
            song.linear = w.size() > 1 && w[1] == "linear";
        } else if (k == "speed") {
            song.speed = toInt(value, 1, 31);
        } else if (k == "tempo") {
            song.tempo = toInt(value, 32, 255);
        } else if (k == "restart") {
            song.restart = toInt(value, 0, 255);
        } else if (k == "instrument") {
            const int n = toInt(value, 1, 128);
            if (static_cast<int>(song.instruments.size()) < n) song.instruments.resize(n);
            ins = &song.instruments[n - 1];
            state = In::INSTRUMENT;
        } else if (k == "instruments") {
            const int n = toInt(value, 1, 128);
            if (static_cast<int>(song.instruments.size()) < n) song.instruments.resize(n);
        } else if (k == "track") {
            if (w.size() < 2 || song.tracks.count(w[1])) fail("track wants a new name");
            track = &(song.tracks[w[1]] = Column(ROWS));
            state = In::TRACK;
        } else if (k == "pattern") {
            if (w.size() < 2 || song.patternIndex.count(w[1])) fail("pattern wants a new name");
            PatternCells start(song.channels, Column(ROWS));
            if (w.size() == 4 && w[2] == "from") {
                auto base = song.patternIndex.find(w[3]);
                if (base == song.patternIndex.end()) fail("no pattern named '" + w[3] + "'");
                start = song.patterns[base->second];
            }
            song.patternIndex[w[1]] = static_cast<int>(song.patterns.size());
            song.patterns.push_back(start);
            pattern = &song.patterns.back();
            state = In::PATTERN;
        } else if (k == "order") {
            for (size_t i = 1; i < w.size(); ++i) {
                auto p = song.patternIndex.find(w[i]);
                if (p == song.patternIndex.end()) fail("no pattern named '" + w[i] + "'");
                song.order.push_back(p->second);
            }
        } else {
            fail("unknown line '" + k + "'");
        }
    }
    gWhere = path;
    if (song.order.empty() || song.order.size() > 256)
        fail("the order list holds 1 to 256 entries");
    if (song.restart >= static_cast<int>(song.order.size())) fail("restart beyond the order list");
    for (const PatternCells& p : song.patterns)
        for (const Column& col : p)
            for (const Cell& c : col)
                if (c.inst > song.instruments.size()) fail("a cell names a missing instrument");
}

// ---------------------------------------------------------------- XM writing

XmFileEnvelope fileEnvelope(const Envelope& e) {
    XmFileEnvelope f;
    f.points = e.points;
    if (!e.points.empty()) f.type = 1 | (e.sustain >= 0 ? 2 : 0) | (e.loopStart >= 0 ? 4 : 0);
    f.sustain = static_cast<uint8_t>(std::max(e.sustain, 0));
    f.loopStart = static_cast<uint8_t>(std::max(e.loopStart, 0));
    f.loopEnd = static_cast<uint8_t>(std::max(e.loopEnd, 0));
    return f;
}

// The instrument's one sample, quantised to its bits; lengths and loops count samples.
XmFileSample fileSample(const Instrument& ins) {
    XmFileSample s;
    const double scale = ins.bits == 16 ? 32767.0 : 127.0;
    for (double v : ins.wave) s.values.push_back(static_cast<int>(std::lround(v * scale)));
    s.sixteenBit = ins.bits == 16;
    s.loopBits = static_cast<uint8_t>(ins.loopType);
    s.loopStart = ins.loopType ? ins.loopStart : 0;
    s.loopLength = ins.loopType ? ins.loopLength : 0;
    s.volume = static_cast<uint8_t>(ins.volume);
    s.finetune = static_cast<int8_t>(ins.finetune);
    s.panning = static_cast<uint8_t>(ins.panning);
    s.relativeNote = static_cast<int8_t>(ins.relnote);
    s.name = ins.name;
    return s;
}

XmFileInstrument fileInstrument(const Instrument& ins) {
    XmFileInstrument f;
    f.name = ins.name;
    if (ins.wave.empty()) {
        f.headerSize = 29;
        return f;
    }
    f.samples.push_back(fileSample(ins));
    f.volume = fileEnvelope(ins.volEnv);
    f.panning = fileEnvelope(ins.panEnv);
    f.vibratoType = static_cast<uint8_t>(ins.vibType);
    f.vibratoSweep = static_cast<uint8_t>(ins.vibSweep);
    f.vibratoDepth = static_cast<uint8_t>(ins.vibDepth);
    f.vibratoRate = static_cast<uint8_t>(ins.vibRate);
    f.fadeout = static_cast<uint16_t>(ins.fadeout);
    return f;
}

std::vector<uint8_t> writeXm(const Song& song) {
    XmFileSong f;
    f.title = song.title;
    f.tracker = song.composer;
    f.channels = song.channels;
    f.orders.assign(song.order.begin(), song.order.end());
    f.restart = song.restart;
    f.flags = song.linear ? 1 : 0;
    f.speed = song.speed;
    f.tempo = song.tempo;
    for (const PatternCells& p : song.patterns) {
        XmFilePattern pattern = xmPattern(song.channels, ROWS);
        for (int r = 0; r < ROWS; ++r)
            for (int c = 0; c < song.channels; ++c) {
                const Cell& cell = p[c][r];
                xmCell(pattern, song.channels, r, c) = {cell.note, cell.inst, cell.vol, cell.fx,
                                                        cell.param};
            }
        f.patterns.push_back(pattern);
    }
    for (const Instrument& ins : song.instruments) f.instruments.push_back(fileInstrument(ins));
    return xmWrite(f);
}

tools::IssueFacts readFacts(const std::string& path) {
    tools::IssueFacts facts;
    std::string error;
    if (!tools::readIssueFacts(path, facts, error)) fail(error);
    return facts;
}

bool writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// The include holds each module as one string literal of \x escapes (fast to compile).
std::string embedding(const std::vector<std::vector<uint8_t>>& modules) {
    static const char* digits = "0123456789abcdef";
    std::string s = "// Made by xmwrite from assets/songs at build time.\n";
    for (size_t m = 0; m < modules.size(); ++m) {
        s += "constexpr char SONG_BYTES_" + std::to_string(m + 1) + "[] =\n\"";
        for (size_t i = 0; i < modules[m].size(); ++i) {
            s += "\\x";
            s += digits[modules[m][i] >> 4];
            s += digits[modules[m][i] & 15];
            if (i % 64 == 63) s += "\"\n\"";
        }
        s += "\";\n";
    }
    s += "constexpr const char* SONG_BYTES[] = {";
    for (size_t m = 0; m < modules.size(); ++m) s += "SONG_BYTES_" + std::to_string(m + 1) + ", ";
    s += "};\nconstexpr uint32_t SONG_SIZES[] = {";
    for (const auto& bytes : modules) s += std::to_string(bytes.size()) + ", ";
    s += "};\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: xmwrite FACTS OUTDIR SONG.song...\n");
        return 2;
    }
    const auto facts = readFacts(argv[1]);
    const std::string dir = argv[2];
    std::vector<std::vector<uint8_t>> modules;
    for (int i = 3; i < argc; ++i) {
        Song song;
        parseSong(argv[i], song, facts, i - 2);
        modules.push_back(writeXm(song));
        const auto& bytes = modules.back();
        const std::string path = dir + "/song" + std::to_string(i - 2) + ".xm";
        if (!writeFile(path, std::string(bytes.begin(), bytes.end()))) fail("cannot write " + path);
    }
    const std::string inc = dir + "/embedded_songs_data.inc";
    if (!writeFile(inc, embedding(modules))) fail("cannot write " + inc);
    return 0;
}
