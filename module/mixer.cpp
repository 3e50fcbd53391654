// The block mixer. Each voice is mixed in passes: a pass first computes how many frames fit
// before the next loop boundary or ramp end, so the inner loops test neither. Floats throughout,
// converted to 16 bits once per block. Runs on the thread that mixes.
#include "module/mixer.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

// Stand-in for a zero step when estimating the frames to a boundary: the 32.32 step of a voice
// at 256 Hz, 2^40 / 44100 rounded down (24932236).
constexpr uint64_t ZERO_STEP_ESTIMATE = (uint64_t{1} << 40) / XM_OUTPUT_RATE;
constexpr uint64_t FAR_DISTANCE = uint64_t{1} << 56;  // 2^24 samples

float fraction(uint64_t position) {
    return static_cast<float>(static_cast<uint32_t>(position) >> 1) * (1.0f / 2147483648.0f);
}

float interpolate(const int16_t* data, uint64_t position) {
    const uint32_t i = static_cast<uint32_t>(position >> 32);
    const float a = data[i];
    return a + fraction(position) * (data[i + 1] - a);
}

// Distance from the voice's position to its loop boundary (or the end of a sample without loop).
uint64_t distanceToBoundary(const MixVoice& v, const XmSample& s) {
    if (v.direction == XM_FORWARD) {
        uint64_t end = s.loopStart + s.loopLength;
        if ((v.position >> 32) > end) end = s.length;
        end <<= 32;
        return v.position < end ? end - v.position : 0;
    }
    const uint64_t start = uint64_t{s.loopStart} << 32;
    return v.position > start ? v.position - start : 0;
}

// The frames that take the voice to or past the boundary at `distance`, when at most `frames`;
// -1 when the boundary lies beyond them (which a product tells without dividing).
int framesToBoundary(const MixVoice& v, uint64_t distance, int frames) {
    const uint64_t step = v.step != 0 ? v.step : ZERO_STEP_ESTIMATE;
    if (distance >= FAR_DISTANCE) return -1;
    // A product too large for 64 bits is beyond any distance.
    uint64_t reach = 0;
    if (!__builtin_mul_overflow(step, static_cast<uint64_t>(frames), &reach) && distance > reach)
        return -1;
    return static_cast<int>((distance + step - 1) / step);
}

// Decides the pass's ramp: continues a running one, starts one towards changed targets, or none.
bool chooseRamp(MixVoice& v, float& incLeft, float& incRight) {
    if (v.rampFramesLeft > 0 && v.leftTarget == v.lastLeftTarget &&
        v.rightTarget == v.lastRightTarget) {
        incLeft = v.leftIncrement;
        incRight = v.rightIncrement;
        return true;
    }
    v.lastLeftTarget = v.leftTarget;
    v.lastRightTarget = v.rightTarget;
    const int dLeft = v.leftTarget - (v.currentLeftGain >> 8);
    const int dRight = v.rightTarget - (v.currentRightGain >> 8);
    incLeft = dLeft != 0 ? dLeft / 255.0f / XM_RAMP_FRAMES : 0.0f;
    incRight = dRight != 0 ? dRight / 255.0f / XM_RAMP_FRAMES : 0.0f;
    if (dLeft == 0 && dRight == 0) {
        // New targets that the gains already hold end any ramp still running towards old ones.
        if (v.rampFramesLeft > 0) {
            v.rampFramesLeft = 0;
            v.leftIncrement = v.rightIncrement = 0;
            v.currentLeftGain = v.leftTarget << 8;
            v.currentRightGain = v.rightTarget << 8;
        }
        return false;
    }
    // Both sides are stored, so a side that needs no change never keeps an old increment.
    v.leftIncrement = incLeft;
    v.rightIncrement = incRight;
    v.rampFramesLeft = XM_RAMP_FRAMES;
    return true;
}

// The sample pair a frame interpolates between, as one word: data[i] low, data[i + 1] high.
int32_t samplePair(const int16_t* data, uint64_t position) {
    int32_t pair;
    std::memcpy(&pair, data + (position >> 32), sizeof pair);
    return pair;
}

// Frames' values four at a time, equal to interpolate's one at a time: the sample difference is
// exact either way, and the multiply and the add are rounded separately. The fractions come from
// the positions' low words, which move on by the step's low word modulo 2^32.
template <bool BACKWARD>
struct FourFrames {
    const int16_t* data;
    uint64_t pos;
    uint64_t step;
    __m128i low;
    __m128i lowStep;

    FourFrames(const int16_t* values, uint64_t position, uint64_t voiceStep)
        : data(values), pos(position), step(voiceStep) {
        // Unsigned, so that the low words wrap as the positions' do.
        const uint32_t stepLow =
            BACKWARD ? 0u - static_cast<uint32_t>(step) : static_cast<uint32_t>(step);
        const auto posLow = static_cast<uint32_t>(pos);
        low = _mm_setr_epi32(static_cast<int32_t>(posLow), static_cast<int32_t>(posLow + stepLow),
                             static_cast<int32_t>(posLow + 2 * stepLow),
                             static_cast<int32_t>(posLow + 3 * stepLow));
        lowStep = _mm_set1_epi32(static_cast<int32_t>(4 * stepLow));
    }

    [[gnu::always_inline]] __m128 next() {
        const int32_t p0 = samplePair(data, pos);
        advance();
        const int32_t p1 = samplePair(data, pos);
        advance();
        const int32_t p2 = samplePair(data, pos);
        advance();
        const int32_t p3 = samplePair(data, pos);
        advance();
        const __m128i pairs = _mm_setr_epi32(p0, p1, p2, p3);
        const __m128i a = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        const __m128i b = _mm_srai_epi32(pairs, 16);
        const __m128 t =
            _mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(low, 1)), _mm_set1_ps(1.0f / 2147483648.0f));
        low = _mm_add_epi32(low, lowStep);
        const __m128 va = _mm_cvtepi32_ps(a);
        return _mm_add_ps(va, _mm_mul_ps(t, _mm_cvtepi32_ps(_mm_sub_epi32(b, a))));
    }

    void advance() { pos = BACKWARD ? pos - step : pos + step; }
};

template <bool BACKWARD>
[[gnu::always_inline]] inline uint64_t mixPlain(const int16_t* data, uint64_t pos, uint64_t step,
                                                float gl, float gr, float* out, int frames) {
    // Each frame's sides are added to what the earlier voices left there, as one at a time.
    FourFrames<BACKWARD> values(data, pos, step);
    const __m128 gains = _mm_setr_ps(gl, gr, gl, gr);
    int k = 0;
    for (; k + 4 <= frames; k += 4) {
        const __m128 s = values.next();
        float* o = out + 2 * k;
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s), gains)));
        _mm_storeu_ps(o + 4,
                      _mm_add_ps(_mm_loadu_ps(o + 4), _mm_mul_ps(_mm_unpackhi_ps(s, s), gains)));
    }
    pos = values.pos;
    for (; k < frames; ++k) {
        const float s = interpolate(data, pos);
        out[2 * k] += s * gl;
        out[2 * k + 1] += s * gr;
        pos = BACKWARD ? pos - step : pos + step;
    }
    return pos;
}

// Linux only, as the voice mixer's versions below: for Windows, GCC does not keep the stack aligned
// for the wide vectors it may spill.
#if defined(__x86_64__) && defined(__linux__)
#define MIX_WITH_WIDE_VECTORS 1

// The same frames as mixPlain, eight at a time: each half of the vector takes four frames' sample
// pairs out of one 16-byte load with a byte shuffle, which a step of at most two samples keeps
// within the load's eight values. The pass's positions stay below the sample's length, and the
// guard after it holds the rest of the load. The arithmetic is mixPlain's, frame by frame.
template <bool BACKWARD>
[[gnu::target("avx2")]] uint64_t mixPlainAvx2(const int16_t* data, uint64_t pos, uint64_t step,
                                              float gl, float gr, float* out, int frames) {
    static_assert(XM_SAMPLE_GUARD >= 7, "a load reaches seven values past its first");
    constexpr uint64_t MAX_STEP = uint64_t{2} << 32;
    int k = 0;
    if (step <= MAX_STEP) {
        const uint32_t stepLow =
            BACKWARD ? 0u - static_cast<uint32_t>(step) : static_cast<uint32_t>(step);
        const auto posLow = static_cast<uint32_t>(pos);
        __m256i low = _mm256_setr_epi32(
            static_cast<int32_t>(posLow), static_cast<int32_t>(posLow + stepLow),
            static_cast<int32_t>(posLow + 2 * stepLow), static_cast<int32_t>(posLow + 3 * stepLow),
            static_cast<int32_t>(posLow + 4 * stepLow), static_cast<int32_t>(posLow + 5 * stepLow),
            static_cast<int32_t>(posLow + 6 * stepLow), static_cast<int32_t>(posLow + 7 * stepLow));
        const __m256i lowStep = _mm256_set1_epi32(static_cast<int32_t>(8 * stepLow));
        // Within a group of four, each frame's value lies `whole + carry` values above the group's
        // lowest: `whole` from its whole distance in steps to that frame, the carry where adding
        // the distance's low word to the lowest frame's wrapped (its low word came out smaller).
        // Forward the lowest is the group's first frame; backward, its last.
        int32_t wholePlusOne[4];
        for (int f = 0; f < 4; ++f)
            wholePlusOne[f] = static_cast<int32_t>(((BACKWARD ? 3 - f : f) * step >> 32) + 1);
        const __m256i whole =
            _mm256_setr_epi32(wholePlusOne[0], wholePlusOne[1], wholePlusOne[2], wholePlusOne[3],
                              wholePlusOne[0], wholePlusOne[1], wholePlusOne[2], wholePlusOne[3]);
        const __m256i firstByte =
            _mm256_setr_epi8(0, 0, 0, 0, 4, 4, 4, 4, 8, 8, 8, 8, 12, 12, 12, 12, 0, 0, 0, 0, 4, 4,
                             4, 4, 8, 8, 8, 8, 12, 12, 12, 12);
        const __m256i pairBytes = _mm256_set1_epi32(0x03020100);
        const __m256 gains = _mm256_setr_ps(gl, gr, gl, gr, gl, gr, gl, gr);
        const __m256 toFraction = _mm256_set1_ps(1.0f / 2147483648.0f);
        const uint64_t groupStep = 4 * step;
        for (; k + 8 <= frames; k += 8) {
            const uint64_t firstLowest = BACKWARD ? pos - 3 * step : pos;
            const uint64_t secondLowest = BACKWARD ? firstLowest - groupStep : pos + groupStep;
            pos = BACKWARD ? pos - 2 * groupStep : pos + 2 * groupStep;
            const __m256i values = _mm256_inserti128_si256(
                _mm256_castsi128_si256(
                    _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (firstLowest >> 32)))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (secondLowest >> 32))), 1);
            const __m256i lowest = _mm256_shuffle_epi32(low, BACKWARD ? 0xff : 0x00);
            const __m256i noCarry = _mm256_cmpeq_epi32(_mm256_max_epu32(low, lowest), low);
            const __m256i offset = _mm256_add_epi32(whole, noCarry);
            const __m256i doubled = _mm256_add_epi32(offset, offset);
            const __m256i control =
                _mm256_add_epi32(_mm256_shuffle_epi8(doubled, firstByte), pairBytes);
            const __m256i pairs = _mm256_shuffle_epi8(values, control);
            const __m256i a = _mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 16);
            const __m256i b = _mm256_srai_epi32(pairs, 16);
            const __m256 t =
                _mm256_mul_ps(_mm256_cvtepi32_ps(_mm256_srli_epi32(low, 1)), toFraction);
            low = _mm256_add_epi32(low, lowStep);
            const __m256 va = _mm256_cvtepi32_ps(a);
            const __m256 s =
                _mm256_add_ps(va, _mm256_mul_ps(t, _mm256_cvtepi32_ps(_mm256_sub_epi32(b, a))));
            const __m256 lowHalves = _mm256_unpacklo_ps(s, s);
            const __m256 highHalves = _mm256_unpackhi_ps(s, s);
            float* o = out + 2 * k;
            _mm256_storeu_ps(
                o, _mm256_add_ps(
                       _mm256_loadu_ps(o),
                       _mm256_mul_ps(_mm256_permute2f128_ps(lowHalves, highHalves, 0x20), gains)));
            _mm256_storeu_ps(
                o + 8,
                _mm256_add_ps(
                    _mm256_loadu_ps(o + 8),
                    _mm256_mul_ps(_mm256_permute2f128_ps(lowHalves, highHalves, 0x31), gains)));
        }
    }
    return mixPlain<BACKWARD>(data, pos, step, gl, gr, out + 2 * k, frames - k);
}

// mixPlainAvx2's frames sixteen at a time, in four groups of four. (GCC 12's own intrinsics seed
// some results with a deliberately undefined value, which it then warns about.)
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <bool BACKWARD>
[[gnu::target("avx512f,avx512bw")]] uint64_t mixPlainAvx512(const int16_t* data, uint64_t pos,
                                                            uint64_t step, float gl, float gr,
                                                            float* out, int frames) {
    constexpr uint64_t MAX_STEP = uint64_t{2} << 32;
    int k = 0;
    if (step <= MAX_STEP) {
        const uint32_t stepLow =
            BACKWARD ? 0u - static_cast<uint32_t>(step) : static_cast<uint32_t>(step);
        const auto posLow = static_cast<uint32_t>(pos);
        alignas(64) int32_t lows[16];
        alignas(64) int32_t wholes[16];
        alignas(64) int32_t firstSides[16];
        alignas(64) int32_t secondSides[16];
        alignas(64) int8_t firstBytes[64];
        alignas(64) float sideGains[16];
        for (int f = 0; f < 16; ++f) {
            sideGains[f] = f % 2 == 0 ? gl : gr;
            lows[f] = static_cast<int32_t>(posLow + f * stepLow);
            wholes[f] = static_cast<int32_t>((BACKWARD ? 3 - f % 4 : f % 4) * step >> 32);
            firstSides[f] = f / 2;
            secondSides[f] = 8 + f / 2;
        }
        for (int i = 0; i < 64; ++i) firstBytes[i] = static_cast<int8_t>(i % 16 / 4 * 4);
        __m512i low = _mm512_load_si512(lows);
        const __m512i lowStep = _mm512_set1_epi32(static_cast<int32_t>(16 * stepLow));
        const __m512i whole = _mm512_load_si512(wholes);
        const __m512i firstByte = _mm512_load_si512(firstBytes);
        const __m512i firstFrames = _mm512_load_si512(firstSides);
        const __m512i secondFrames = _mm512_load_si512(secondSides);
        const __m512i one = _mm512_set1_epi32(1);
        const __m512i pairBytes = _mm512_set1_epi32(0x03020100);
        const __m512 gains = _mm512_load_ps(sideGains);
        const __m512 toFraction = _mm512_set1_ps(1.0f / 2147483648.0f);
        const uint64_t groupStep = BACKWARD ? 0 - 4 * step : 4 * step;
        for (; k + 16 <= frames; k += 16) {
            const uint64_t lowest = BACKWARD ? pos - 3 * step : pos;
            pos += 4 * groupStep;
            const auto load = [data](uint64_t position) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + (position >> 32)));
            };
            __m512i values = _mm512_castsi128_si512(load(lowest));
            values = _mm512_inserti32x4(values, load(lowest + groupStep), 1);
            values = _mm512_inserti32x4(values, load(lowest + 2 * groupStep), 2);
            values = _mm512_inserti32x4(values, load(lowest + 3 * groupStep), 3);
            const __m512i groupLowest =
                _mm512_shuffle_epi32(low, BACKWARD ? _MM_PERM_DDDD : _MM_PERM_AAAA);
            const __mmask16 carry = _mm512_cmplt_epu32_mask(low, groupLowest);
            const __m512i offset = _mm512_mask_add_epi32(whole, carry, whole, one);
            const __m512i doubled = _mm512_add_epi32(offset, offset);
            const __m512i control =
                _mm512_add_epi32(_mm512_shuffle_epi8(doubled, firstByte), pairBytes);
            const __m512i pairs = _mm512_shuffle_epi8(values, control);
            const __m512i a = _mm512_srai_epi32(_mm512_slli_epi32(pairs, 16), 16);
            const __m512i b = _mm512_srai_epi32(pairs, 16);
            const __m512 t =
                _mm512_mul_ps(_mm512_cvtepi32_ps(_mm512_srli_epi32(low, 1)), toFraction);
            low = _mm512_add_epi32(low, lowStep);
            const __m512 va = _mm512_cvtepi32_ps(a);
            const __m512 s =
                _mm512_add_ps(va, _mm512_mul_ps(t, _mm512_cvtepi32_ps(_mm512_sub_epi32(b, a))));
            float* o = out + 2 * k;
            _mm512_storeu_ps(
                o, _mm512_add_ps(_mm512_loadu_ps(o),
                                 _mm512_mul_ps(_mm512_permutexvar_ps(firstFrames, s), gains)));
            _mm512_storeu_ps(
                o + 16,
                _mm512_add_ps(_mm512_loadu_ps(o + 16),
                              _mm512_mul_ps(_mm512_permutexvar_ps(secondFrames, s), gains)));
        }
    }
    return mixPlain<BACKWARD>(data, pos, step, gl, gr, out + 2 * k, frames - k);
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

XmMixPath widestPath() {
#if MIX_WITH_WIDE_VECTORS
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        return XmMixPath::AVX512;
    if (__builtin_cpu_supports("avx2")) return XmMixPath::AVX2;
#endif
    return XmMixPath::SSE2;
}

// Set before mixing starts and read by the thread that mixes.
std::atomic<XmMixPath>& chosenPath() {
    static std::atomic<XmMixPath> path{widestPath()};
    return path;
}

template <bool BACKWARD>
[[gnu::always_inline]] inline uint64_t mixPlainPass(const int16_t* data, uint64_t pos,
                                                    uint64_t step, float gl, float gr, float* out,
                                                    int frames) {
#if MIX_WITH_WIDE_VECTORS
    switch (chosenPath().load(std::memory_order_relaxed)) {
        case XmMixPath::AVX512:
            return mixPlainAvx512<BACKWARD>(data, pos, step, gl, gr, out, frames);
        case XmMixPath::AVX2:
            return mixPlainAvx2<BACKWARD>(data, pos, step, gl, gr, out, frames);
        case XmMixPath::SSE2:
            break;
    }
#endif
    return mixPlain<BACKWARD>(data, pos, step, gl, gr, out, frames);
}

template <bool BACKWARD>
[[gnu::always_inline]] inline uint64_t mixRamp(const int16_t* data, uint64_t pos, uint64_t step,
                                               float& gl, float& gr, float incLeft, float incRight,
                                               float* out, int frames) {
    // The gains move on by one increment a frame, both sides side by side in one vector; the
    // frames' values and products are taken four at a time.
    FourFrames<BACKWARD> values(data, pos, step);
    __m128 gains = _mm_setr_ps(gl, gr, 0.0f, 0.0f);
    const __m128 increments = _mm_setr_ps(incLeft, incRight, 0.0f, 0.0f);
    int k = 0;
    for (; k + 4 <= frames; k += 4) {
        const __m128 s = values.next();
        const __m128 second = _mm_add_ps(gains, increments);
        const __m128 third = _mm_add_ps(second, increments);
        const __m128 fourth = _mm_add_ps(third, increments);
        float* o = out + 2 * k;
        _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(_mm_unpacklo_ps(s, s),
                                                                _mm_movelh_ps(gains, second))));
        _mm_storeu_ps(o + 4,
                      _mm_add_ps(_mm_loadu_ps(o + 4),
                                 _mm_mul_ps(_mm_unpackhi_ps(s, s), _mm_movelh_ps(third, fourth))));
        gains = _mm_add_ps(fourth, increments);
    }
    pos = values.pos;
    gl = _mm_cvtss_f32(gains);
    gr = _mm_cvtss_f32(_mm_shuffle_ps(gains, gains, 1));
    for (; k < frames; ++k) {
        const float s = interpolate(data, pos);
        out[2 * k] += s * gl;
        out[2 * k + 1] += s * gr;
        gl += incLeft;
        gr += incRight;
        pos = BACKWARD ? pos - step : pos + step;
    }
    return pos;
}

// After a pass that reached its boundary; false when the voice has stopped.
bool crossBoundary(MixVoice& v, const XmSample& s) {
    const int64_t start = int64_t{s.loopStart} << 32;
    const int64_t end = (int64_t{s.loopStart} + s.loopLength) << 32;
    if (s.loopType == XM_LOOP_FORWARD) {
        const int64_t length = end - start;
        int64_t p = static_cast<int64_t>(v.position);
        if (p >= end) p -= ((p - end) / length + 1) * length;
        v.position = static_cast<uint64_t>(p);
        return true;
    }
    if (s.loopType == XM_LOOP_PINGPONG) {
        XmReflectPingPong(v.position, v.direction, s.loopStart, s.loopLength);
        return true;
    }
    v.sample = nullptr;
    v.position = 0;
    return false;
}

// A steady voice in a ping-pong loop that it crosses every few frames or more often: a pass per
// turn would cost many times the frames it mixes, so the remaining `frames` are mixed one at a time
// in the loop's phase (see XmReflectPingPong), which moves on by the step modulo the period, with
// no division. Positions, values and sums are those the passes give. False (nothing done) for
// other voices, and for a voice outside its loop.
bool mixShortPingPong(MixVoice& v, const XmSample& s, float* out, int frames) {
    constexpr uint32_t MAX_LOOP_VALUES = 1 << 16;
    constexpr uint64_t MAX_FRAMES_PER_TURN = 4;
    if (s.loopType != XM_LOOP_PINGPONG || s.loopLength > MAX_LOOP_VALUES) return false;
    const uint64_t start = uint64_t{s.loopStart} << 32;
    const uint64_t length = uint64_t{s.loopLength} << 32;
    if (v.step == 0 || length > MAX_FRAMES_PER_TURN * v.step) return false;
    const bool backward = v.direction == XM_BACKWARD;
    if (v.position < start || v.position - start >= length || (backward && v.position == start))
        return false;
    const uint64_t period = 2 * length;
    const uint64_t step = v.step % period;
    uint64_t phase = backward ? period - 1 - (v.position - start) : v.position - start;
    const auto positionAt = [&](uint64_t p) { return start + (p < length ? p : period - 1 - p); };
    const bool silent = v.leftTarget == 0 && v.rightTarget == 0;
    const float gl = v.leftTarget / 255.0f, gr = v.rightTarget / 255.0f;
    const int16_t* data = s.data.data();
    for (int k = 0; k < frames; ++k) {
        if (!silent) {
            const float x = interpolate(data, positionAt(phase));
            out[2 * k] += x * gl;
            out[2 * k + 1] += x * gr;
        }
        phase += step;
        if (phase >= period) phase -= period;
        // Landing exactly on the start, the voice turns there.
        if (phase == period - 1) phase = 0;
    }
    v.position = positionAt(phase);
    v.direction = phase < length ? XM_FORWARD : XM_BACKWARD;
    return true;
}

// Moves a silent voice inside a forward loop on by `frames` frames at once: pass by pass, each
// crossing of the end takes whole loop lengths off and lands inside the loop, so where the voice
// ends is the one point of the loop that is a whole number of loop lengths from its plain sum.
// False (nothing done) for other loops, or a position outside the loop.
bool skipForwardLoop(MixVoice& v, const XmSample& s, int frames) {
    const uint64_t start = uint64_t{s.loopStart} << 32;
    const uint64_t length = uint64_t{s.loopLength} << 32;
    // Loops of 2^24 samples or more are left to the passes, which treat such distances as far.
    if (s.loopType != XM_LOOP_FORWARD || v.direction != XM_FORWARD || length == 0 ||
        length >= FAR_DISTANCE || v.position < start || v.position - start >= length)
        return false;
    const uint64_t travelled = v.position - start + v.step * static_cast<uint64_t>(frames);
    v.position = start + travelled % length;
    return true;
}

// Where the system loader can choose between versions of a function, the voice mixer is built
// twice, for AVX2 and for any x86-64, and the faster one that the processor runs is chosen at
// start. The steady passes have wider versions of their own (mixPlainPass); what this still gains
// is the ramps and the passes' bookkeeping in three-operand instructions, a few percent of a
// heavy song's render. The helpers above are inlined into each version. The thread-sanitizer
// build has the plain version alone (see CMakeLists.txt).
#if defined(__x86_64__) && defined(__linux__) && defined(MIX_VOICE_CLONES)
__attribute__((target_clones("avx2", "default")))
#endif
void mixVoice(MixVoice& v, float* destination, int frames) {
    int done = 0;
    while (done < frames && v.sample) {
        const XmSample& s = *v.sample;
        // A sample without data (the empty sample), or without the guard the passes read into,
        // falls silent at once.
        if (s.length == 0 || s.data.size() < std::size_t{s.length} + XM_SAMPLE_GUARD) {
            v.sample = nullptr;
            v.position = 0;
            return;
        }
        int r = frames - done;
        bool reachesBoundary = false;
        if (const int toBoundary = framesToBoundary(v, distanceToBoundary(v, s), r);
            toBoundary >= 0) {
            r = toBoundary;
            reachesBoundary = true;
        }
        float incLeft = 0, incRight = 0;
        const bool ramp = chooseRamp(v, incLeft, incRight);
        if (ramp && r > v.rampFramesLeft) {
            r = v.rampFramesLeft;
            reachesBoundary = false;
        }

        float* out = destination + 2 * done;
        if (!ramp && mixShortPingPong(v, s, out, frames - done)) return;
        const bool backward = v.direction == XM_BACKWARD;
        const int16_t* data = s.data.data();
        if (!ramp && v.leftTarget == 0 && v.rightTarget == 0) {
            // Silent: adding its zeros would leave every sum as it is, so only the position moves
            // on, by the same wrapping arithmetic as r single steps.
            if (skipForwardLoop(v, s, frames - done)) return;
            const uint64_t distanceMoved = v.step * static_cast<uint64_t>(r);
            v.position = backward ? v.position - distanceMoved : v.position + distanceMoved;
        } else if (!ramp) {
            const float gl = v.leftTarget / 255.0f, gr = v.rightTarget / 255.0f;
            v.position = backward ? mixPlainPass<true>(data, v.position, v.step, gl, gr, out, r)
                                  : mixPlainPass<false>(data, v.position, v.step, gl, gr, out, r);
        } else {
            float gl = v.currentLeftGain / 256.0f / 255.0f;
            float gr = v.currentRightGain / 256.0f / 255.0f;
            v.position =
                backward
                    ? mixRamp<true>(data, v.position, v.step, gl, gr, incLeft, incRight, out, r)
                    : mixRamp<false>(data, v.position, v.step, gl, gr, incLeft, incRight, out, r);
            v.currentLeftGain = static_cast<int32_t>(std::lround(gl * 255.0f * 256.0f));
            v.currentRightGain = static_cast<int32_t>(std::lround(gr * 255.0f * 256.0f));
            v.rampFramesLeft -= r;
            if (v.rampFramesLeft == 0) {
                v.leftIncrement = v.rightIncrement = 0;
                v.currentLeftGain = v.leftTarget << 8;
                v.currentRightGain = v.rightTarget << 8;
            }
        }
        done += r;
        if (reachesBoundary && !crossBoundary(v, s)) return;
    }
}

}  // namespace

void XmStartRing(MixRing& ring, XmSong* song, int blocks) {
    XmResetVoices();
    XmResetPlayback(song);
    ring.song = song;
    ring.mix.assign(static_cast<size_t>(blocks) * XM_BLOCK_FRAMES * 2, 0.0f);
    ring.output.assign(static_cast<size_t>(blocks) * XM_BLOCK_FRAMES * 2, 0);
    ring.history.assign(blocks, PositionRecord{});
    ring.nextBlock = 0;
}

void XmMixBlock(MixRing& ring) {
    XmSong* song = ring.song;
    const size_t first = static_cast<size_t>(ring.nextBlock) * XM_BLOCK_FRAMES * 2;
    float* block = ring.mix.data() + first;
    std::fill(block, block + XM_BLOCK_FRAMES * 2, 0.0f);
    int done = 0;
    int left = song->samplesUntilNextTick;
    while (done < XM_BLOCK_FRAMES) {
        if (left <= 0) {
            song->tickRoutine(song);
            left = song->samplesPerTick;
        }
        const int n = std::min(left, XM_BLOCK_FRAMES - done);
        XmMixVoices(XmVoices(), XM_VOICES, block + 2 * done, n);
        done += n;
        left -= n;
    }
    ring.history[ring.nextBlock] = {static_cast<uint8_t>(song->orderPosition),
                                    static_cast<uint8_t>(song->row)};
    song->samplesUntilNextTick = left;
    XmConvertSamples(block, ring.output.data() + first, XM_BLOCK_FRAMES * 2);
    ring.nextBlock = (ring.nextBlock + 1) % static_cast<int>(ring.history.size());
}

void XmMixVoices(MixVoice* voices, int count, float* destination, int frames) {
    for (int i = 0; i < count; ++i)
        if (voices[i].sample) mixVoice(voices[i], destination, frames);
}

void XmConvertSamples(const float* source, int16_t* destination, int count) {
    // Clamped first so that no value reaches the conversion's out-of-range answer; the conversion
    // rounds as lrint does in the default mode, and the pack saturates nothing further.
    const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f);
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128 first = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i), low), high);
        const __m128 second = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + i + 4), low), high);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i),
                         _mm_packs_epi32(_mm_cvtps_epi32(first), _mm_cvtps_epi32(second)));
    }
    for (; i < count; ++i) {
        const float v = std::clamp(source[i], -32768.0f, 32767.0f);
        destination[i] = static_cast<int16_t>(std::lrint(v));  // default mode: ties to even
    }
}

void XmReflectPingPong(uint64_t& position, int32_t& direction, uint32_t loopStart,
                       uint32_t loopLength) {
    // The loop's values lie between two mirrors, half a fraction before the start and half a
    // fraction before the end, so a voice bouncing between them repeats every 2 x length: its
    // phase in that period is how far it has travelled since leaving the start forward. The
    // distance past the turn is taken modulo the period first, so no sum below can overflow.
    const uint64_t start = uint64_t{loopStart} << 32;
    const uint64_t length = uint64_t{loopLength} << 32;
    const uint64_t end = start + length;
    const uint64_t period = 2 * length;
    const auto signedPosition = static_cast<int64_t>(position);
    uint64_t phase = 0;
    if (direction == XM_FORWARD) {
        if (signedPosition < static_cast<int64_t>(end)) return;
        // At the end itself the phase is `length`: the first fraction after turning back.
        phase = (position - end) % period;
        phase = phase >= length ? phase - length : phase + length;
    } else {
        // A backward voice may have run below 0, which wraps the unsigned position.
        if (signedPosition > static_cast<int64_t>(start)) return;
        // At the start itself the phase is the period's last fraction.
        phase = (start - position) % period;
        phase = phase == 0 ? period - 1 : phase - 1;
    }
    if (phase < length) {
        position = start + phase;
        direction = XM_FORWARD;
    } else {
        position = start + (period - 1 - phase);
        // The start lies inside the loop: a voice landing exactly on it turns there (one fraction
        // further would leave the loop) and goes on forward.
        direction = phase == period - 1 ? XM_FORWARD : XM_BACKWARD;
    }
}

std::vector<XmMixPath> XmMixPathsAvailable() {
    std::vector<XmMixPath> paths;
    for (int p = 0; p <= static_cast<int>(widestPath()); ++p)
        paths.push_back(static_cast<XmMixPath>(p));
    return paths;
}

void XmUseMixPath(XmMixPath path) {
    chosenPath().store(std::min(path, widestPath()));
}

const char* XmMixPathName(XmMixPath path) {
    switch (path) {
        case XmMixPath::SSE2:
            return "SSE2";
        case XmMixPath::AVX2:
            return "AVX2";
        case XmMixPath::AVX512:
            return "AVX-512";
    }
    return "";
}
