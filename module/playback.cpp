// The playback engine: XmTick walks orders, rows and ticks; each channel resolves its instrument
// and sample, starts notes, runs envelopes, fadeout and auto-vibrato, calls the effects and pushes
// volume, panning and pitch into its voice. Owns the channel table (32) and the voice table (64).
// Runs on the thread that mixes: the output thread, or the starting thread while it pre-fills.
#include "module/playback.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "module/effects.h"

namespace {

// A channel starts on the voice with its own number and, when a new note meets a sounding one,
// swaps to the voice 32 places away, so channel 5 alternates between voices 5 and 37.
struct Tables {
    XmChannel channels[XM_MAX_CHANNELS];
    MixVoice voices[XM_VOICES];
};
Tables tables;

// Linear periods: 768 per octave, 64 per semitone, C-4 (real note 48) at 4608.
constexpr int32_t LINEAR_BASE_PERIOD = 7680;
constexpr int32_t AMIGA_CLOCK = 14317056;
// Floor applied in XmUpdateVoice before the step is computed, so that a zero or negative frequency
// cannot leave a voice standing still or moving by a wrapped step.
constexpr int32_t MIN_FREQUENCY = 100;

struct Resolved {
    const XmInstrument* instrument;
    XmSample* sample;
};

// The channel's instrument and the sample its note maps to; the empty ones where nothing is.
Resolved resolve(const XmSong* song, const XmChannel& ch) {
    // Instrument and note are zero-based here, since processChannelRow stores the cell's values
    // minus one.
    if (ch.instrument >= song->instrumentCount)
        return {XmEmptyInstrument(), XmEmptySample()};
    const XmInstrument* ins = &song->instruments[ch.instrument];
    const uint8_t k = ins->keymap[ch.note];
    return {ins, k < XM_MAX_SAMPLES ? ins->samples[k] : XmEmptySample()};
}

// Advances both envelopes by one tick. A finished envelope is not stepped and keeps its last
// value. Fadeout starts on the tick keyOff is set: from 65536, a fadeout of 1024 reaches silence
// in 64 ticks.
void runEnvelopes(XmChannel& ch, const XmInstrument* ins, bool rowStart) {
    if (ins->volumeType & 1) {
        if (!ch.volumeEnvelope.finished) XmEnvelopeStep(&ch, ins, false);
    } else if (rowStart && ch.keyOff) {
        ch.volumeEnvelope.value = 0;  // a released note without envelope is cut
    }
    if ((ins->panningType & 1) && !ch.panningEnvelope.finished) XmEnvelopeStep(&ch, ins, true);
    if (ch.keyOff) {
        ch.fadeoutVolume = std::max(0, ch.fadeoutVolume - ins->fadeout);
        // Needed even when no envelope moved: the fadeout, or the cut above, reaches the voice
        // only through this flag.
        ch.updateFlags |= XM_FLAG_VOLUME;
    }
}

void processChannelRow(XmSong* song, XmChannel& ch, const uint8_t* cell) {
    const uint8_t note = cell[0], instrument = cell[1], volume = cell[2], type = cell[3];
    const bool hasNote = note != 0 && note != XM_KEY_OFF;
    // On these rows the channel keeps its instrument, note, sample and current period, and the new
    // note's period goes into notePeriod alone.
    const bool portamento = type == 3 || type == 5;
    if (!portamento) {
        if (instrument) ch.instrument = static_cast<uint8_t>(instrument - 1);
        if (hasNote) ch.note = static_cast<uint8_t>(note - 1);
    }
    // Resolved after the note is stored, because the keymap picks the sample by note. On a
    // portamento row this still gives the old note's sample, whose tuning then applies to the new
    // note.
    const Resolved r = resolve(song, ch);
    if (ch.instrument < song->instrumentCount && !portamento) ch.sample = r.sample;

    // Taken before the row's note, instrument and volume column change these three, so the effect
    // can still see the earlier values.
    const XmRowSnapshot before{ch.period, ch.volume, ch.panning};
    // Effect 7 swings the volume through volumeOffset. When the next row has another effect, the
    // last offset becomes part of the volume; when effect 7 continues, it is dropped.
    if (ch.previousEffect == 7 && type != 7) ch.volume += ch.volumeOffset;
    ch.volumeOffset = 0;
    ch.updateFlags = 0;
    ch.previousEffect = type;
    if (hasNote) {
        // With relativeNote 0, cell note 49 gives real note 48, whose linear period is 4608 at
        // finetune 0.
        ch.realNote = static_cast<uint8_t>(note - 1 + r.sample->relativeNote);
        ch.notePeriod = XmNotePeriod(song, ch.realNote, r.sample->finetune);
        if (!portamento) ch.period = ch.notePeriod;
        ch.updateFlags = XM_FLAG_TRIGGER;
    }
    ch.periodOffset = 0;
    ch.updateFlags |= XM_FLAG_PITCH | XM_FLAG_VOLUME;
    // The reset precedes the volume column and the effect, so that it cannot overwrite what they
    // set.
    if (instrument) XmResetInstrument(&ch, r.sample);
    if (volume) XmVolumeColumnTick0(&ch, volume);
    // Set after the reset and before the envelopes, so the release holds even beside an instrument
    // number, and sustain ends and fadeout begins on this same tick.
    if (note == XM_KEY_OFF || type == 20) ch.keyOff = 1;
    runEnvelopes(ch, r.instrument, true);
    XmEffectTick0({song, &ch, cell, r.instrument, r.sample}, before);
    // Adds to periodOffset instead of setting it, so it must follow the clearing above.
    // XmUpdateVoice comes last because it acts on the flags gathered by all the steps before it.
    XmAutoVibrato(&ch, r.instrument);
    XmUpdateVoice(&ch, r.sample, song);
}

// Runs a tick after the row's first. The offsets and flags are rebuilt from zero, so a swing from
// one tick does not pile up on the next.
void processChannelTick(XmSong* song, XmChannel& ch, const uint8_t* cell) {
    const Resolved r = resolve(song, ch);
    ch.volumeOffset = 0;
    ch.periodOffset = 0;
    ch.updateFlags = 0;
    runEnvelopes(ch, r.instrument, false);
    if (cell[2]) XmVolumeColumnTick(&ch, cell[2]);
    XmEffectTick({song, &ch, cell, r.instrument, r.sample});
    XmAutoVibrato(&ch, r.instrument);
    XmUpdateVoice(&ch, r.sample, song);
}

int patternAt(const XmSong* song, int orderPosition) { return song->orderTable[orderPosition]; }

int rowsAt(const XmSong* song, int orderPosition) {
    return song->patterns[patternAt(song, orderPosition)].rows;
}

void processRow(XmSong* song) {
    // Cleared before the channels run, because XmTick reads a pendingRow still at -1 afterwards as
    // no jump and chooses the following row itself.
    song->pendingRow = -1;
    song->pendingOrder = -1;
    song->positionJump = 0;
    const int pattern = patternAt(song, song->orderPosition);
    for (int c = 0; c < song->channelCount; ++c)
        processChannelRow(song, tables.channels[c], XmCell(song, pattern, song->row, c));
}

void processTick(XmSong* song) {
    const int pattern = patternAt(song, song->orderPosition);
    for (int c = 0; c < song->channelCount; ++c)
        processChannelTick(song, tables.channels[c], XmCell(song, pattern, song->row, c));
}

// Recomputes the voice's gain targets from its volume and panning.
void setGainTargets(MixVoice& v) {
    // Both products divide by 255 and drop the remainder: volume 127 at panning 128 gives 63 and
    // 63.
    v.leftTarget = v.panning * v.volume / 255;
    v.rightTarget = (255 - v.panning) * v.volume / 255;
}

// Starts the sample on a silent voice. XmUpdateVoice calls this before it sets volume, panning and
// pitch, so those land on the voice the new note uses.
void triggerVoice(XmChannel* ch, const XmSample* sample) {
    MixVoice* v = ch->voice;
    if (v->sample) {
        // The old note fades out on its own voice; the partner takes over the channel's volume,
        // panning and pitch and starts the new note, so the two overlap without a click.
        MixVoice* w = &tables.voices[v->index < XM_MAX_CHANNELS ? v->index + XM_MAX_CHANNELS
                                                                  : v->index - XM_MAX_CHANNELS];
        // The index names the slot and must survive the copy, or the next trigger would work out
        // the wrong partner.
        const int32_t index = w->index;
        *w = *v;
        w->index = index;
        v->volume = 0;
        v->leftTarget = 0;
        v->rightTarget = 0;
        ch->voice = w;
    }
    MixVoice* cv = ch->voice;
    cv->sample = sample;
    // An offset at or past the end of the loop starts the sample from its beginning: with
    // loopStart 0 and loopLength 1000, 999 is kept and 1000 becomes 0.
    if (cv->startOffset >= sample->loopStart + sample->loopLength) cv->startOffset = 0;
    cv->position = static_cast<uint64_t>(cv->startOffset) << 32;
    cv->direction = XM_FORWARD;
    // Used up by this note, so the next one starts at the beginning unless a new offset is set.
    cv->startOffset = 0;
    cv->currentLeftGain = 0;
    cv->currentRightGain = 0;
    cv->rampFramesLeft = 0;
}

}  // namespace

XmChannel* XmChannels() { return tables.channels; }
MixVoice* XmVoices() { return tables.voices; }

void XmResetVoices() {
    for (int i = 0; i < XM_VOICES; ++i) {
        tables.voices[i] = MixVoice{};
        tables.voices[i].index = i;
        tables.voices[i].direction = XM_FORWARD;
    }
}

// Leaves the voices alone; XmResetVoices clears those. Channels point at voices 0 and up, leaving
// 32 to 63 free as partners, so channelCount must not exceed 32.
void XmResetPlayback(XmSong* song) {
    song->globalVolume = song->initialGlobalVolume;
    song->globalVolumeSlideMemory = 0;
    song->pendingRow = -1;
    song->pendingOrder = -1;
    song->speed = song->defaultSpeed;
    song->row = 0;
    song->orderPosition = 0;
    song->samplesUntilNextTick = 0;
    song->tickCounter = 0;
    song->patternDelay = 0;
    song->positionJump = 0;
    XmSetTempo(song, song->defaultTempo);
    for (int c = 0; c < song->channelCount; ++c) {
        tables.channels[c] = XmChannel{};
        tables.channels[c].voice = &tables.voices[c];
    }
}

// At speed 6 without delay, one call runs the row and the next five run processTick. A
// patternDelay of 6 makes that twelve calls, the extra ones also going to processTick.
void XmTick(XmSong* song) {
    if (song->tickCounter == 0) {
        // The move waits until the next row begins, so order and row keep naming the current row
        // during its remaining ticks, when processTick reads its cells again.
        if (song->pendingOrder != -1) song->orderPosition = song->pendingOrder;
        if (song->pendingRow != -1) song->row = song->pendingRow;
        // A break or loop to a row the pattern does not have starts the pattern from its top.
        if (song->row >= rowsAt(song, song->orderPosition)) song->row = 0;
        processRow(song);
        if (song->pendingRow == -1) {
            song->pendingRow = song->row + 1;
            if (song->pendingRow >= rowsAt(song, song->orderPosition)) {
                int next = song->orderPosition + 1;
                if (next >= song->songLength) next = song->restartPosition;
                song->pendingOrder = next;
                song->pendingRow = 0;
            }
        }
    } else {
        processTick(song);
    }
    song->tickCounter += 1;
    // ">=": a speed lowered to 0 on this row's first tick still ends the row.
    if (song->tickCounter >= song->speed + song->patternDelay) {
        song->tickCounter = 0;
        song->patternDelay = 0;
    }
}

// A finetune of 128 is one semitone: note 48 with finetune 64 gives 7680 - 3072 - 32 = 4576, half
// a semitone above 4608.
int32_t XmNotePeriod(const XmSong* song, int n, int f) {
    if (song->flags & 1) return LINEAR_BASE_PERIOD - 64 * n - f / 2;
    return XmAmigaPeriod(n, f);
}

// Without the linear flag, period plus offset must not be zero, as it is the divisor;
// XmUpdateVoice drops the pitch update in that case.
int32_t XmFrequency(const XmSong* song, int32_t period, int32_t offset) {
    if (song->flags & 1) {
        // Period 4608 gives 8363 Hz and 3840, one octave up, 16726. The factor is 1/768 rounded to
        // float, and the result is truncated below, so a more exact factor could change some
        // frequencies by one.
        const long double octaves =
            (4608.0L - period + offset) * static_cast<long double>(1.0f / 768.0f);
        // Periods driven far below any note (fine slides have no limit) would overflow.
        const long double f = std::min(8363.0L * std::exp2(octaves), 2147483647.0L);
        return static_cast<int32_t>(f);
    }
    return AMIGA_CLOCK / (period + offset);
}

// Moves one envelope on by a tick, with nextPoint the point being approached and value16 the level
// in 16.16 fixed point. From a zeroed state, points (0, 0) and (4, 64) give 0, 16, 32, 48, then 64
// and finished.
void XmEnvelopeStep(XmChannel* ch, const XmInstrument* ins, bool panning) {
    const XmEnvelopePoint* x = panning ? ins->panningEnvelope : ins->volumeEnvelope;
    const int count = panning ? ins->panningPointCount : ins->volumePointCount;
    const uint8_t type = panning ? ins->panningType : ins->volumeType;
    const int sustain = panning ? ins->panningSustain : ins->volumeSustain;
    const int loopStart = panning ? ins->panningLoopStart : ins->volumeLoopStart;
    const int loopEnd = panning ? ins->panningLoopEnd : ins->volumeLoopEnd;
    XmEnvelopeState& e = panning ? ch->panningEnvelope : ch->volumeEnvelope;
    const uint8_t flag = panning ? XM_FLAG_PANNING : XM_FLAG_VOLUME;

    if (e.nextPoint < count) {
        if (e.tick == x[e.nextPoint].x) {
            // Tested before the last point, so a loop ending there goes back to its start instead
            // of finishing. The checks below then apply to the loop's start point.
            if ((type & 4) && e.nextPoint == loopEnd) {
                e.nextPoint = loopStart;
                e.tick = x[e.nextPoint].x;
            }
            const int i = e.nextPoint;
            // Must come before the slope, which reads point i + 1. A sustain here needs no hold,
            // since a finished envelope keeps its value.
            if (i == count - 1) {
                e.value = x[i].y;
                e.finished = 1;
                ch->updateFlags |= flag;
                return;
            }
            if ((type & 2) && i == sustain && !ch->keyOff) {
                e.value = x[i].y;  // held here, tick not advanced, until the key is released
                ch->updateFlags |= flag;
                return;
            }
            const int dx = x[i + 1].x - x[i].x;
            e.step16 = dx != 0 ? (x[i + 1].y - x[i].y) * 65536 / dx : 0;
            // Restarting from the point's exact level keeps the rounding of step16 from carrying
            // over into the next segment.
            e.value16 = x[i].y * 65536;
            e.nextPoint = i + 1;
        } else {
            e.value16 += e.step16;
        }
    }
    e.value = static_cast<int16_t>(static_cast<uint32_t>(e.value16) >> 16);
    e.tick += 1;
    ch->updateFlags |= flag;
}

void XmAutoVibrato(XmChannel* ch, const XmInstrument* ins) {
    // The sine's 256 values are worked out once, by the same expression.
    static const std::array<int8_t, 256> sine = [] {
        std::array<int8_t, 256> values{};
        // The cast drops the fraction, so the sine peaks at 63 (index 64), while the square wave
        // below reaches 64.
        for (int i = 0; i < 256; ++i)
            values[i] = static_cast<int8_t>(std::sin(i * static_cast<double>(0.024543688f)) * 64);
        return values;
    }();
    const int p = ch->autoVibratoPosition;
    int w = 0;  // types above 3 do not occur in valid instruments: no vibrato
    switch (ins->vibratoType) {
        case 0:
            w = sine[p & 255];
            break;
        case 1:
            w = p < 128 ? 64 : -64;
            break;
        case 2:
            // Falls from 0 to -64 at position 127, jumps to 64 at 128 and falls back to 0.
            w = (128 - (p + 128) % 256) >> 1;
            break;
        case 3:
            // Rises from 0 to 64 at position 128, jumps to -64 at 129 and climbs to -1.
            w = (128 - (384 - p) % 256) >> 1;
            break;
    }
    int d = ins->vibratoDepth * w;
    // The depth grows with the sweep counter: depth 8 on the square wave gives 512, and at 5 of a
    // sweep of 10 that is 256, a period offset of 4 instead of 8.
    if (ins->vibratoSweep != 0) d = ch->autoVibratoSweep * d / ins->vibratoSweep;
    ch->periodOffset += d >> 6;
    ch->autoVibratoSweep = std::min(ch->autoVibratoSweep + 1, int{ins->vibratoSweep});
    ch->autoVibratoPosition += ins->vibratoRate;
    if (ch->autoVibratoPosition > 255) ch->autoVibratoPosition -= 256;
    ch->updateFlags |= XM_FLAG_PITCH;
}

void XmUpdateVoice(XmChannel* ch, XmSample* sample, const XmSong* song) {
    // A zero sum has no frequency, so the voice keeps the step it had.
    if (ch->period + ch->periodOffset == 0) ch->updateFlags &= ~XM_FLAG_PITCH;
    const uint8_t flags = ch->updateFlags;
    if (flags & XM_FLAG_TRIGGER) triggerVoice(ch, sample);
    // Read after the trigger, which may have moved the channel to its partner voice.
    MixVoice* v = ch->voice;
    if (flags & XM_FLAG_VOLUME) {
        // 64 x 64 x 65536 x 64 x 255 / 2^35 = 127; exact in 64-bit integers.
        const int64_t product = int64_t{ch->volume + ch->volumeOffset} *
                                ch->volumeEnvelope.value * ch->fadeoutVolume *
                                song->globalVolume * 255;
        v->volume = static_cast<int32_t>(product / (int64_t{1} << 35));
        setGainTargets(*v);
    }
    if (flags & XM_FLAG_PANNING) {
        // The envelope swings around 32, with less reach nearer the edges: room is 4 at panning
        // 128, 2 at 64 and 0 at either end. At 128 an envelope value of 64 gives 256, hence the
        // clamp.
        const int32_t room = (128 - std::abs(ch->panning - 128)) / 32;
        v->panning = std::clamp(ch->panning + room * (ch->panningEnvelope.value - 32), 0, 255);
        setGainTargets(*v);
    }
    if (flags & XM_FLAG_PITCH) {
        // The step is recomputed only when one of its inputs changes, which spares the exp2. The
        // song flags count as an input because they choose the period formula.
        if (!ch->stepKnown || ch->stepSongFlags != song->flags || ch->stepPeriod != ch->period ||
            ch->stepPeriodOffset != ch->periodOffset) {
            const int64_t f =
                std::max(XmFrequency(song, ch->period, ch->periodOffset), MIN_FREQUENCY);
            // Samples per output frame in 32.32 fixed point, whole part and remainder divided
            // separately: at 44100, a frequency of 66150 gives 1 and a half, 0x180000000.
            ch->step = (static_cast<uint64_t>(f / XM_OUTPUT_RATE) << 32) |
                       ((static_cast<uint64_t>(f % XM_OUTPUT_RATE) << 32) / XM_OUTPUT_RATE);
            ch->stepKnown = true;
            ch->stepSongFlags = song->flags;
            ch->stepPeriod = ch->period;
            ch->stepPeriodOffset = ch->periodOffset;
        }
        v->step = ch->step;
    }
    // Comes after the trigger, so it also overrides a start offset. It moves the current voice to
    // its first sample without changing voice or gains.
    if (flags & XM_FLAG_RESTART) {
        v->position = 0;
        v->startOffset = 0;
    }
}
