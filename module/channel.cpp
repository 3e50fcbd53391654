// The tempo, the Amiga period and an instrument's fresh start, which both the engine and the
// effects take. Runs on the thread that mixes.
#include "module/channel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void XmSetTempo(XmSong* song, int bpm) {
    // The player's own formula, with its single-precision constants, evaluated in extended
    // precision: it equals floor(rate x 2.5 / bpm) for every tempo from 1 to 255.
    const long double seconds = 1000.0L / (std::max(bpm, 1) * static_cast<long double>(0.4f));
    song->samplesPerTick =
        static_cast<int32_t>(seconds * XM_OUTPUT_RATE * static_cast<long double>(0.001f));
}

int32_t XmAmigaPeriod(int n, int f) {
    auto P = [](int k) {
        return static_cast<int32_t>(
            13.375L * std::exp2((132 - k) * static_cast<long double>(0.0833333358f)));
    };
    const int32_t p = P(n);
    int32_t d;
    if (f >= 0 || n == 0)
        d = (p - P(n + 1)) * f;
    else
        d = (p - P(n - 1)) * std::abs(f);
    return p + d / -128;
}

void XmResetInstrument(XmChannel* ch, const XmSample* sample) {
    ch->volume = sample->volume;
    ch->panning = sample->panning;
    ch->volumeEnvelope.value = 64;
    ch->volumeEnvelope.nextPoint = 0;
    ch->volumeEnvelope.tick = 0;
    ch->volumeEnvelope.step16 = 0;
    ch->volumeEnvelope.finished = 0;
    ch->panningEnvelope.value = 32;
    ch->panningEnvelope.nextPoint = 0;
    ch->panningEnvelope.tick = 0;
    ch->panningEnvelope.step16 = 0;
    ch->panningEnvelope.finished = 0;
    ch->keyOff = 0;
    ch->fadeoutVolume = 65536;
    ch->autoVibratoSweep = 0;
    ch->autoVibratoPosition = 0;
    if ((ch->waveformControl & 0x0F) < 4) ch->vibratoPosition = 0;
    if ((ch->waveformControl >> 4) < 4) ch->tremoloPosition = 0;
    ch->tremorCounter = 0;
    ch->updateFlags |= XM_FLAG_VOLUME | XM_FLAG_PANNING;
}
