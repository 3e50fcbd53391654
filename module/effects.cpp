// Volume-column commands and effect commands: their tick-0 actions, their actions on the later
// ticks of a row, their parameter memories and the shared glide, vibrato, tremolo and tremor
// steps. Called by playback.cpp on the thread that mixes; all state lives in the channel and song.
#include "module/effects.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Effect types (the tracker letters beside them).
enum Effect : uint8_t {
    // Type 0 with parameter 0 has to do nothing, because that is also how a cell without an effect
    // reads; arpeggio() returns early on it.
    ARPEGGIO = 0,
    PORTA_UP = 1,
    PORTA_DOWN = 2,
    TONE_PORTA = 3,
    VIBRATO = 4,
    TONE_PORTA_VOLUME_SLIDE = 5,
    VIBRATO_VOLUME_SLIDE = 6,
    TREMOLO = 7,
    SET_PANNING = 8,
    SAMPLE_OFFSET = 9,
    VOLUME_SLIDE = 10,       // A
    POSITION_JUMP = 11,      // B
    SET_VOLUME = 12,         // C
    PATTERN_BREAK = 13,      // D
    EXTENDED = 14,           // E
    SPEED_TEMPO = 15,        // F
    GLOBAL_VOLUME = 16,      // G
    GLOBAL_VOLUME_SLIDE = 17,  // H
    KEY_OFF = 20,            // K, carried out by the engine's key-off step
    ENVELOPE_POSITION = 21,  // L
    PANNING_SLIDE = 25,      // P
    MULTI_RETRIGGER = 27,    // R
    TREMOR = 29,             // T
    EXTRA_FINE_PORTA = 33,   // X
};

// Portamento up stops at this period.
constexpr int32_t MIN_PORTA_PERIOD = 56;

// Bounded at the bottom alone: a volume of 80 slid down by 4 becomes 76, not 64.
int slideDown(int value, int amount) { return std::max(value - amount, 0); }
// Bounded at the top alone. A value already above the limit snaps down to it, even when the amount
// is 0.
int slideUp(int value, int amount, int limit) { return std::min(value + amount, limit); }

// Shared wave of vibrato and tremolo at position q (-32..31): 0 sine, 1 ramp, else square. The
// sine's 64 values are worked out once, by the same expression.
int waveValue(int8_t q, int waveform) {
    // Filled on the first call. The constant is just under pi/64, so i = -32..31 covers two half
    // waves, and fabs makes both positive; the callers take the sign from the position. The peak
    // at i = 16 falls a hair short of 256 and truncates to 255.
    static const std::array<int16_t, 64> sine = [] {
        std::array<int16_t, 64> values{};
        for (int i = -32; i < 32; ++i)
            values[i + 32] = static_cast<int16_t>(
                std::fabs(std::sin(2 * i * static_cast<double>(0.049087375f))) * 256);
        return values;
    }();
    // Position -32 maps to entry 0 and 31 to entry 63; the mask keeps the index inside the table
    // for every int8_t.
    if (waveform == 0) return sine[(q + 32) & 63];
    // Rises 0..248 over positions 0..31 and falls from 255 at -32 to 7 at -1. Like the sine it is
    // a magnitude without a sign.
    if (waveform == 1) return q >= 0 ? 8 * q : 255 - ((8 * q) & 255);
    return 255;
}

// Keeps the position in -32..31: 30 + 4 = 34 wraps to -30. Speeds are single nibbles, so the sum
// is at most 46 and fits int8_t before the wrap.
int8_t movePosition(int8_t q, uint8_t speed) {
    int8_t next = static_cast<int8_t>(q + speed);
    if (next > 31) next = static_cast<int8_t>(next - 64);
    return next;
}

// Works from the memory, which tick 0 has already refreshed. The up nibble wins when both are set:
// 0x52 slides up by 5 and ignores the 2.
void volumeSlide(XmChannel* ch) {
    const int x = ch->volumeSlideMemory >> 4, y = ch->volumeSlideMemory & 15;
    if (x) ch->volume = slideUp(ch->volume, x, 64);
    else if (y) ch->volume = slideDown(ch->volume, y);
    ch->updateFlags |= XM_FLAG_VOLUME;
}

// The result may leave 0..64, and multiRetrigger clamps it. The divisions truncate, so action 6
// turns a volume of 1 into 0.
int retriggerVolume(int action, int v) {
    switch (action) {
        case 1: return v - 1;
        case 2: return v - 2;
        case 3: return v - 4;
        case 4: return v - 8;
        case 5: return v - 16;
        case 6: return v * 2 / 3;
        case 7: return v / 2;
        case 9: return v + 1;
        case 10: return v + 2;
        case 11: return v + 4;
        case 12: return v + 8;
        case 13: return v + 16;
        case 14: return v * 3 / 2;
        case 15: return v * 2;
        default: return v;  // 0 and 8: no change
    }
}

// Effect L: puts the volume envelope at tick p.
void setEnvelopePosition(XmChannel* ch, const XmInstrument* ins, int p) {
    const XmEnvelopePoint* x = ins->volumeEnvelope;
    const int c = ins->volumePointCount;
    XmEnvelopeState& e = ch->volumeEnvelope;
    // Finds the segment that holds p. A tick exactly on a point belongs to the segment ending
    // there: with points at 0, 10 and 30, p = 10 gives j = 0 and p = 15 gives j = 1.
    int j = 0;
    while (j + 1 < c && p > x[j + 1].x) ++j;
    // Past the last point there is no segment to walk, so the envelope is marked finished on that
    // point's value; tick, step and next point stay as they were.
    if (j >= c - 1) {
        e.value = x[c - 1].y;
        e.finished = 1;
        return;
    }
    e.finished = 0;
    e.tick = p;
    const int dx = x[j + 1].x - x[j].x;
    // Slope per tick in 16.16, cut toward zero. Two points on the same tick would divide by zero
    // and count as flat.
    e.step16 = dx != 0 ? (x[j + 1].y - x[j].y) * 65536 / dx : 0;
    e.nextPoint = j + 1;
    // From (10, 64) to (30, 32) the step is -104857; p = 15 gives 5 * -104857 + 64 * 65536 =
    // 3670019, whose high word is 56.
    e.value16 = (p - x[j].x) * e.step16 + x[j].y * 65536;
    // Takes the high word through an unsigned shift; the int16_t cast brings back the sign of a
    // negative value.
    e.value = static_cast<int16_t>(static_cast<uint32_t>(e.value16) >> 16);
}

// The high nibble of the parameter picks the command and the low nibble y is its argument. For the
// fine slides y = 0 repeats the last amount; volume up and down share one memory, portamento up
// and down have one each.
void extendedTick0(const XmEffectContext& e, const XmRowSnapshot& before) {
    XmChannel* ch = e.channel;
    XmSong* song = e.song;
    const int y = e.cell[4] & 15;
    switch (e.cell[4] >> 4) {
        case 1:  // fine portamento up
            if (y) ch->finePortaUpMemory = static_cast<uint8_t>(y);
            // Four period units per step, as in the ordinary portamento, but once per row: y = 3
            // takes off 12.
            ch->period -= 4 * ch->finePortaUpMemory;
            break;
        case 2:  // fine portamento down
            if (y) ch->finePortaDownMemory = static_cast<uint8_t>(y);
            ch->period += 4 * ch->finePortaDownMemory;
            break;
        case 4:  // vibrato waveform
            // Bits 0 and 1 pick the shape. A value of 4 or more also makes XmResetInstrument leave
            // the wave position alone, so the wave runs on across new instruments.
            ch->waveformControl = static_cast<uint8_t>((ch->waveformControl & 0xF0) | y);
            break;
        case 5:  // finetune: the sample keeps it; the shared empty sample is never written
            if (e.sample != XmEmptySample()) e.sample->finetune = static_cast<int8_t>(y);
            break;
        case 6:  // pattern loop
            if (y == 0) {
                ch->patternLoopRow = song->row;
            } else {
                // A counter of 0 means the loop is being entered, otherwise a pass is used up.
                // With y = 2 the counter goes 2, 1, 0 and the jump is taken twice, so the rows
                // play three times. Row and counter belong to the channel, so channels can loop
                // independently.
                if (ch->patternLoopCounter == 0) ch->patternLoopCounter = y;
                else ch->patternLoopCounter -= 1;
                if (ch->patternLoopCounter != 0) song->pendingRow = ch->patternLoopRow;
            }
            break;
        case 7:  // tremolo waveform
            ch->waveformControl = static_cast<uint8_t>((ch->waveformControl & 0x0F) | y << 4);
            break;
        case 8:  // panning
            ch->panning = y * 16;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 10:  // fine volume slide up
            if (y) ch->fineVolumeMemory = static_cast<uint8_t>(y);
            ch->volume = slideUp(ch->volume, ch->fineVolumeMemory, 64);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 11:  // fine volume slide down
            if (y) ch->fineVolumeMemory = static_cast<uint8_t>(y);
            ch->volume = slideDown(ch->volume, ch->fineVolumeMemory);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 13:  // note delay: nothing starts on tick 0
            // Puts back the values from before the row, so the previous note sounds on unchanged
            // until extendedTick reaches the delay tick.
            ch->updateFlags = 0;
            ch->volume = before.volume;
            ch->period = before.period;
            ch->panning = before.panning;
            break;
        case 14:  // pattern delay
            // Counted in ticks, not rows: y = 2 at speed 6 gives 12.
            song->patternDelay = y * song->speed;
            break;
        default:  // 0, 3, 9, 12, 15: nothing on tick 0
            break;
    }
}

void extendedTick(const XmEffectContext& e) {
    XmChannel* ch = e.channel;
    const int tick = e.song->tickCounter;
    const int y = e.cell[4] & 15;
    switch (e.cell[4] >> 4) {
        case 9:  // retrigger
            // The zero test must come first, since it guards the modulo. With y = 3 the sample
            // restarts on ticks 3, 6, 9 and so on.
            if (y != 0 && tick % y == 0)
                ch->updateFlags |= XM_FLAG_TRIGGER | XM_FLAG_VOLUME | XM_FLAG_PITCH;
            break;
        case 12:  // note cut
            if (tick == y) {
                // The cut silences through the volume and leaves the voice and its sample in
                // place.
                ch->volume = 0;
                ch->updateFlags |= XM_FLAG_VOLUME;
            }
            break;
        case 13:  // note delay: the note starts now
            if (tick == y) {
                // The reset loads the sample's own volume and panning, so it must run before the
                // volume column, which may override them.
                XmResetInstrument(ch, e.sample);
                ch->period = ch->notePeriod;
                ch->updateFlags |= XM_FLAG_PITCH;
                if (e.cell[2]) XmVolumeColumnTick0(ch, e.cell[2]);
                // Raised last, because a tone portamento in the volume column clears this flag and
                // the delayed note would not start.
                ch->updateFlags |= XM_FLAG_TRIGGER;
            } else {
                // On every other tick, before and after the delay, the flags gathered so far are
                // dropped.
                ch->updateFlags = 0;
            }
            break;
        default:
            break;
    }
}

void arpeggio(const XmEffectContext& e) {
    const uint8_t p = e.cell[4];
    if (!p) return;
    XmChannel* ch = e.channel;
    // Cycles through base note, high nibble and low nibble: 0x47 gives 0, 4 and 7 semitones on
    // ticks 0, 1 and 2, then starts over.
    const int phase = e.song->tickCounter % 3;
    const int semitones = phase == 1 ? p >> 4 : phase == 2 ? p & 15 : 0;
    // With this flag a semitone is 64 units on every note. Otherwise its size depends on the note,
    // since Amiga periods halve with each octave, so two periods are worked out and subtracted.
    if (e.song->flags & 1)
        ch->periodOffset = 64 * semitones;
    else
        ch->periodOffset = XmAmigaPeriod(ch->realNote + semitones, e.sample->finetune) -
                           XmAmigaPeriod(ch->realNote, e.sample->finetune);
    ch->updateFlags |= XM_FLAG_PITCH;
}

void multiRetrigger(const XmEffectContext& e) {
    XmChannel* ch = e.channel;
    // An interval of 0 switches the effect off and must be caught before the modulo.
    if (ch->retriggerInterval == 0 || e.song->tickCounter % ch->retriggerInterval != 0) return;
    // Action 0 leaves the volume untouched, even above 64. Action 8 also means no change, but
    // passes through the clamp below.
    if (ch->retriggerAction == 0) {
        ch->updateFlags |= XM_FLAG_TRIGGER;
        return;
    }
    // Volume 60 with action 13 gives 76 and is held at 64; volume 3 with action 4 gives -5 and is
    // held at 0.
    ch->volume = std::clamp(retriggerVolume(ch->retriggerAction, ch->volume), 0, 64);
    ch->updateFlags |= XM_FLAG_VOLUME | XM_FLAG_TRIGGER;
}

}  // namespace

// The high nibble picks the command, n is its argument. Unlike most effect commands, the slides
// here have no memory: n = 0 moves nothing.
void XmVolumeColumnTick0(XmChannel* ch, uint8_t b) {
    const int n = b & 15;
    switch (b >> 4) {
        case 1: case 2: case 3: case 4:
            // 0x10..0x4F give volumes 0..63; 64 needs the separate byte 0x50, and 0x51..0x5F are
            // ignored.
            ch->volume = b - 16;
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 5:
            if (b == 0x50) {
                ch->volume = 64;
                ch->updateFlags |= XM_FLAG_VOLUME;
            }
            break;
        case 6: case 8:  // slide down (0x6n repeats on the later ticks, 0x8n is fine)
            ch->volume = slideDown(ch->volume, n);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 7: case 9:
            ch->volume = slideUp(ch->volume, n, 64);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 10:
            // Stored even when 0, whereas the vibrato effect keeps the old speed on a zero nibble.
            ch->vibratoSpeed = static_cast<uint8_t>(n);
            break;
        case 11:
            ch->vibratoDepth = static_cast<uint8_t>(n);
            break;
        case 12:
            ch->panning = n * 16;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 13:  // not clamped here: the voice update clamps the result
            ch->panning -= n;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 14:
            ch->panning += n;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 15:
            // Scaled to the units of the effect's parameter: 0xF3 stores 48, the same as a tone
            // portamento of 0x30, and moves 192 period units per tick.
            if (n) ch->tonePortaSpeed = static_cast<uint8_t>(n * 16);
            ch->tonePortaTarget = ch->notePeriod;
            // Without the trigger the sounding sample carries on, and its period glides to the
            // row's note.
            ch->updateFlags &= ~XM_FLAG_TRIGGER;
            break;
        default:  // 0x01..0x0F
            break;
    }
}

void XmVolumeColumnTick(XmChannel* ch, uint8_t b) {
    const int n = b & 15;
    switch (b >> 4) {
        case 6:
            ch->volume = slideDown(ch->volume, n);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 7:
            ch->volume = slideUp(ch->volume, n, 64);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case 11:
            // Written again on each later tick, so it overrides a depth that an effect command of
            // the row has stored.
            ch->vibratoDepth = static_cast<uint8_t>(n);
            XmVibrato(ch);
            ch->vibratoPosition = movePosition(ch->vibratoPosition, ch->vibratoSpeed);
            break;
        case 13:
            ch->panning -= n;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 14:
            ch->panning += n;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case 15:
            XmTonePortamento(ch);
            break;
        default:  // the others act on tick 0 only
            break;
    }
}

// Stores parameters for XmEffectTick and carries out what belongs to the start of a row. For most
// slides and glides a zero parameter keeps the remembered one, and the movement itself waits for
// the later ticks.
void XmEffectTick0(const XmEffectContext& e, const XmRowSnapshot& before) {
    XmChannel* ch = e.channel;
    XmSong* song = e.song;
    const uint8_t p = e.cell[4];
    const int x = p >> 4, y = p & 15;
    switch (e.cell[3]) {
        case PORTA_UP:
            if (p) ch->portaUpMemory = p;
            break;
        case PORTA_DOWN:
            if (p) ch->portaDownMemory = p;
            break;
        case TONE_PORTA:
            if (p) ch->tonePortaSpeed = p;
            ch->tonePortaTarget = ch->notePeriod;
            // The pitch flag goes too, so tick 0 makes no pitch change; XmTonePortamento raises it
            // again from the next tick.
            ch->updateFlags &= ~(XM_FLAG_TRIGGER | XM_FLAG_PITCH);
            break;
        case VIBRATO:
            // Each nibble has its own memory: 0x40 sets the speed to 4 and keeps the depth.
            if (x) ch->vibratoSpeed = static_cast<uint8_t>(x);
            if (y) ch->vibratoDepth = static_cast<uint8_t>(y);
            // The position is not advanced here, so the first later tick uses the same point of
            // the wave again.
            XmVibrato(ch);
            break;
        case TONE_PORTA_VOLUME_SLIDE:
            ch->tonePortaTarget = ch->notePeriod;
            // The parameter belongs to the volume slide; the glide keeps the speed set earlier.
            if (p) ch->volumeSlideMemory = p;
            ch->updateFlags &= ~(XM_FLAG_TRIGGER | XM_FLAG_PITCH);
            break;
        case VIBRATO_VOLUME_SLIDE:
            if (p) ch->volumeSlideMemory = p;
            XmVibrato(ch);
            break;
        case TREMOLO:
            if (x) ch->tremoloSpeed = static_cast<uint8_t>(x);
            if (y) ch->tremoloDepth = static_cast<uint8_t>(y);
            break;
        case SET_PANNING:
            ch->panning = p;
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        case SAMPLE_OFFSET: {
            if (p) ch->sampleOffsetMemory = p;
            // The parameter counts blocks of 256 samples: 0x10 starts at sample 4096.
            const uint32_t offset = static_cast<uint32_t>(ch->sampleOffsetMemory) * 256;
            if (offset >= e.sample->loopStart + e.sample->loopLength) {
                // Beyond the sample: the sound already playing starts over instead.
                ch->updateFlags &= ~XM_FLAG_TRIGGER;
                ch->updateFlags |= XM_FLAG_RESTART;
            } else {
                // Written to the voice, not the channel, so the channel must already have its
                // voice when tick 0 runs.
                ch->voice->startOffset = offset;
            }
            break;
        }
        case VOLUME_SLIDE:
            if (p) ch->volumeSlideMemory = p;
            break;
        case POSITION_JUMP:
            // A jump resets the row, so it discards the row of a pattern break handled before it.
            // A break handled after it keeps the jump's order and supplies its own row.
            song->pendingRow = 0;
            song->pendingOrder = p < song->songLength ? p : 0;
            song->positionJump = 1;
            break;
        case SET_VOLUME:  // not clamped: above 64 plays louder
            ch->volume = p;
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case PATTERN_BREAK: {
            // The nibbles are decimal digits: 0x32 means row 32, not 50. Rows past 63 go to 0.
            int row = x * 10 + y;
            if (row > 63) row = 0;
            song->pendingRow = row;
            if (!song->positionJump) song->pendingOrder = song->orderPosition + 1;
            if (song->pendingOrder >= song->songLength) song->pendingOrder = 0;
            break;
        }
        case EXTENDED:
            extendedTick0(e, before);
            break;
        case SPEED_TEMPO:
            // 0..31 set the ticks per row, 32..255 the tempo; 125 gives 882 samples per tick.
            if (p < 32) song->speed = p;
            else XmSetTempo(song, p);
            break;
        case GLOBAL_VOLUME:
            song->globalVolume = std::min<int>(p, 64);
            ch->updateFlags |= XM_FLAG_VOLUME;
            break;
        case GLOBAL_VOLUME_SLIDE:
            if (p) song->globalVolumeSlideMemory = p;
            break;
        case ENVELOPE_POSITION:
            // Bit 0 of the type tells whether the instrument uses a volume envelope; without it
            // the position is left alone.
            if (e.instrument->volumeType & 1) setEnvelopePosition(ch, e.instrument, p);
            break;
        case PANNING_SLIDE:
            if (p) {
                ch->panningSlideMemory = p;
                ch->updateFlags |= XM_FLAG_PANNING;
            }
            break;
        case MULTI_RETRIGGER:
            // Both nibbles are replaced together, so 0x04 also sets the action back to 0.
            if (p) {
                ch->retriggerAction = static_cast<uint8_t>(x);
                ch->retriggerInterval = static_cast<uint8_t>(y);
            }
            break;
        case TREMOR:
            if (p) {
                // Each length is one tick more than its nibble: 0x21 sounds for 3 ticks and is
                // silent for 2.
                ch->tremorOn = static_cast<uint8_t>(x + 1);
                ch->tremorOff = static_cast<uint8_t>(y + 1);
            }
            // Runs on tick 0 as well as on the later ticks, so the count does not pause at a row's
            // start.
            XmTremor(ch);
            break;
        case EXTRA_FINE_PORTA:
            if (x == 1) {
                if (y) ch->extraFineUpMemory = static_cast<uint8_t>(y);
                // One period unit per step, a quarter of the fine portamento's.
                ch->period -= ch->extraFineUpMemory;
            } else if (x == 2) {
                if (y) ch->extraFineDownMemory = static_cast<uint8_t>(y);
                ch->period += ch->extraFineDownMemory;
            }
            break;
        default:  // 0 (its offset is already 0), K (the engine's key-off step) and the unused
            break;
    }
}

void XmEffectTick(const XmEffectContext& e) {
    XmChannel* ch = e.channel;
    XmSong* song = e.song;
    switch (e.cell[3]) {
        case ARPEGGIO:
            arpeggio(e);
            break;
        case PORTA_UP:
            // The limit also lifts a period that was already below it back to 56.
            ch->period = std::max(ch->period - 4 * ch->portaUpMemory, MIN_PORTA_PERIOD);
            ch->updateFlags |= XM_FLAG_PITCH;
            break;
        case PORTA_DOWN:
            ch->period += 4 * ch->portaDownMemory;
            ch->updateFlags |= XM_FLAG_PITCH;
            break;
        case TONE_PORTA:
            XmTonePortamento(ch);
            break;
        case VIBRATO:
            XmVibrato(ch);
            // Moved after use, so each tick sounds the current point before stepping on.
            ch->vibratoPosition = movePosition(ch->vibratoPosition, ch->vibratoSpeed);
            break;
        case TONE_PORTA_VOLUME_SLIDE:
            XmTonePortamento(ch);
            volumeSlide(ch);
            break;
        case VIBRATO_VOLUME_SLIDE:
            XmVibrato(ch);
            ch->vibratoPosition = movePosition(ch->vibratoPosition, ch->vibratoSpeed);
            volumeSlide(ch);
            break;
        case TREMOLO:
            XmTremolo(ch);
            break;
        case VOLUME_SLIDE:
            volumeSlide(ch);
            break;
        case EXTENDED:
            extendedTick(e);
            break;
        case GLOBAL_VOLUME_SLIDE: {
            const int x = song->globalVolumeSlideMemory >> 4;
            const int y = song->globalVolumeSlideMemory & 15;
            if (x) song->globalVolume = slideUp(song->globalVolume, x, 64);
            else if (y) song->globalVolume = slideDown(song->globalVolume, y);
            break;
        }
        case PANNING_SLIDE: {
            const int x = ch->panningSlideMemory >> 4, y = ch->panningSlideMemory & 15;
            // Panning is held to 0..255 here, unlike the volume-column slides, which leave the
            // range to the voice update.
            if (x) ch->panning = slideUp(ch->panning, x, 255);
            else if (y) ch->panning = slideDown(ch->panning, y);
            ch->updateFlags |= XM_FLAG_PANNING;
            break;
        }
        case MULTI_RETRIGGER:
            multiRetrigger(e);
            break;
        case TREMOR:
            XmTremor(ch);
            break;
        default:  // the rest act on tick 0 only, or not at all
            break;
    }
}

// Moves toward the target from either side without passing it: at speed 0x10 a period of 1000 with
// target 900 goes to 936, then 900, and stays there.
void XmTonePortamento(XmChannel* ch) {
    const int32_t speed = 4 * ch->tonePortaSpeed;
    if (ch->period < ch->tonePortaTarget)
        ch->period = std::min(ch->period + speed, ch->tonePortaTarget);
    else if (ch->period > ch->tonePortaTarget)
        ch->period = std::max(ch->period - speed, ch->tonePortaTarget);
    ch->updateFlags |= XM_FLAG_PITCH;
}

void XmVibrato(XmChannel* ch) {
    const int8_t q = ch->vibratoPosition;
    const int v = waveValue(q, ch->waveformControl & 3);
    // Depth 15 at the peak gives 255 * 15 >> 5 = 119, rounded down to 116, a multiple of 4. The
    // result goes into the offset, so the period itself never drifts.
    const int d = ((v * ch->vibratoDepth) >> 5) & ~3;
    ch->periodOffset = q < 0 ? d : -d;
    ch->updateFlags |= XM_FLAG_PITCH;
}

void XmTremolo(XmChannel* ch) {
    const int8_t q = ch->tremoloPosition;
    const int waveform = (ch->waveformControl >> 4) & 3;
    // Shape 3 plays as a sine here, while vibrato passes it on and gets the square.
    const int v = waveValue(q, waveform == 3 ? 0 : waveform);
    int offset = (v * ch->tremoloDepth) >> 6;
    // The offset is trimmed so that volume plus offset stays within 0..64: volume 50 with offset
    // 59 is cut to 14, and in the negative half volume 20 allows at most -20.
    if (q >= 0) {
        if (ch->volume + offset > 64) offset = 64 - ch->volume;
    } else {
        offset = -std::min(offset, ch->volume);
    }
    ch->volumeOffset = offset;
    // Steps its own position, whereas XmVibrato leaves that to its callers.
    ch->tremoloPosition = movePosition(q, ch->tremoloSpeed);
    ch->updateFlags |= XM_FLAG_VOLUME;
}

void XmTremor(XmChannel* ch) {
    // Tested before the count moves: with 3 on and 2 off, counts 0..2 sound, 3 and 4 are silent,
    // then it wraps. Silence is an offset that cancels the volume, so the volume survives; in the
    // sounding part the offset is left as found.
    if (ch->tremorCounter >= ch->tremorOn) ch->volumeOffset = -ch->volume;
    ch->tremorCounter = static_cast<uint8_t>(ch->tremorCounter + 1);
    if (ch->tremorCounter >= ch->tremorOn + ch->tremorOff) ch->tremorCounter = 0;
    ch->updateFlags |= XM_FLAG_VOLUME;
}
