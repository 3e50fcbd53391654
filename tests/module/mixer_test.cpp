#include "module/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>

#include "tests/module/test_songs.h"

namespace {

constexpr uint64_t ONE = uint64_t{1} << 32;

uint64_t fixed(double samples) { return static_cast<uint64_t>(std::llround(samples * 4294967296.0)); }

// A sample with the loader's layout: length + 8 entries, guard after the loop. Its values stay
// alive until the test program ends.
XmSample makeSample(std::vector<int16_t> values, uint8_t loopType, uint32_t loopStart,
                    uint32_t loopLength) {
    static std::deque<std::vector<int16_t>> kept;
    XmSample s;
    s.length = static_cast<uint32_t>(values.size());
    s.loopType = loopType;
    s.loopStart = loopType == XM_LOOP_NONE ? 0 : loopStart;
    s.loopLength = loopType == XM_LOOP_NONE ? s.length : loopLength;
    s.bits = 16;
    std::vector<int16_t>& storage = kept.emplace_back(std::move(values));
    storage.resize(s.length + 8, 0);
    s.data = {storage.data(), storage.size()};
    const uint32_t end = s.loopStart + s.loopLength;
    if (loopType == XM_LOOP_FORWARD) s.data[end] = s.data[s.loopStart];
    if (loopType == XM_LOOP_PINGPONG) s.data[end] = s.data[end - 1];
    return s;
}

// A voice already at its gains (no ramp pending).
MixVoice steadyVoice(const XmSample* s, uint64_t position, uint64_t step, int left, int right) {
    MixVoice v;
    v.sample = s;
    v.position = position;
    v.step = step;
    v.leftTarget = v.lastLeftTarget = left;
    v.rightTarget = v.lastRightTarget = right;
    v.currentLeftGain = left << 8;
    v.currentRightGain = right << 8;
    return v;
}

std::vector<int16_t> ramp(int n, int scale) {
    std::vector<int16_t> v(n);
    for (int i = 0; i < n; ++i) v[i] = static_cast<int16_t>((i * 37 % 101 - 50) * scale);
    return v;
}

TEST(XmConvertSamples, RoundsTiesToEvenAndSaturates) {
    const float in[] = {40000.0f, -40000.0f, 2.5f, 3.5f, -2.5f, 0.5f, 1.5f, -0.6f, 32767.4f,
                        -32768.0f, 32767.5f};
    const int16_t want[] = {32767, -32768, 2, 4, -2, 0, 2, -1, 32767, -32768, 32767};
    int16_t out[11];
    XmConvertSamples(in, out, 11);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(out[i], want[i]) << in[i];
}

TEST(XmMixVoices, PingPongReflectsAtBothEnds) {
    const XmSample s = makeSample(ramp(300, 100), XM_LOOP_PINGPONG, 100, 100);
    float out[2] = {};
    // 199.75 + 0.5 = 200.25 moving forward becomes just below 199.75, moving backward.
    MixVoice v = steadyVoice(&s, fixed(199.75), fixed(0.5), 255, 255);
    XmMixVoices(&v, 1, out, 1);
    EXPECT_EQ(v.position, fixed(199.75) - 1);
    EXPECT_EQ(v.direction, 2);
    // 100.25 - 0.5 = 99.75 moving backward becomes just below 100.25, moving forward.
    MixVoice w = steadyVoice(&s, fixed(100.25), fixed(0.5), 255, 255);
    w.direction = 2;
    XmMixVoices(&w, 1, out, 1);
    EXPECT_EQ(w.position, fixed(100.25) - 1);
    EXPECT_EQ(w.direction, 1);
    // Landing exactly on the start turns there, and the voice goes on forward.
    MixVoice y = steadyVoice(&s, fixed(100.5), fixed(0.5), 255, 255);
    y.direction = 2;
    XmMixVoices(&y, 1, out, 1);
    EXPECT_EQ(y.position, fixed(100.0));
    EXPECT_EQ(y.direction, 1);
    std::vector<float> more(2 * 1000, 0.0f);
    XmMixVoices(&y, 1, more.data(), 1000);
    // 100 to 200 and back twice, then up to 200 again, where the last frame turns it round.
    EXPECT_EQ(y.position, fixed(200.0) - 1);
    EXPECT_EQ(y.direction, 2);
    // A step longer than the loop reflects as often as it must to land inside it.
    const XmSample tiny = makeSample(ramp(20, 100), XM_LOOP_PINGPONG, 10, 2);
    MixVoice x = steadyVoice(&tiny, fixed(11.5), fixed(5.25), 255, 255);
    XmMixVoices(&x, 1, out, 1);
    EXPECT_GE(x.position, uint64_t{10} << 32);
    EXPECT_LT(x.position, uint64_t{12} << 32);
}

// The reflection one bounce at a time, as the mixer once did it: the reference for the
// constant-time one, on distances short enough for it.
void reflectBounceByBounce(uint64_t& position, int32_t& direction, uint32_t loopStart,
                           uint32_t loopLength) {
    const int64_t start = int64_t{loopStart} << 32;
    const int64_t end = (int64_t{loopStart} + loopLength) << 32;
    auto p = static_cast<int64_t>(position);
    bool forward = direction == 1;
    while (forward ? p >= end : p <= start) {
        p = forward ? 2 * end - p - 1 : std::max(2 * start - p - 1, start);
        forward = !forward;
    }
    position = static_cast<uint64_t>(p);
    direction = forward ? 1 : 2;
}

TEST(XmReflectPingPong, LandsWhereBouncingOneAtATimeLands) {
    std::mt19937_64 rng(26);
    int checked = 0;
    for (uint32_t loopLength : {1u, 2u, 3u, 7u, 100u, 65536u}) {
        for (uint32_t loopStart : {0u, 1u, 5u, 1000u}) {
            const int64_t start = int64_t{loopStart} << 32;
            const int64_t end = start + (int64_t{loopLength} << 32);
            const int64_t period = 2 * (end - start);
            for (int trial = 0; trial < 400; ++trial) {
                for (int32_t direction : {1, 2}) {
                    // Distances past the turn: none, a fraction, whole half-periods and periods
                    // give or take a fraction, and anything up to fifty periods.
                    const int64_t multiple = static_cast<int64_t>(rng() % 101);
                    const int64_t around[] = {0,
                                              1,
                                              2,
                                              multiple * (period / 2) - 1,
                                              multiple * (period / 2),
                                              multiple * (period / 2) + 1,
                                              static_cast<int64_t>(rng() % (50 * period))};
                    for (int64_t beyond : around) {
                        if (beyond < 0) continue;
                        const int64_t p = direction == 1 ? end + beyond : start - beyond;
                        uint64_t gotPosition = static_cast<uint64_t>(p), wantPosition = gotPosition;
                        int32_t gotDirection = direction, wantDirection = direction;
                        XmReflectPingPong(gotPosition, gotDirection, loopStart, loopLength);
                        reflectBounceByBounce(wantPosition, wantDirection, loopStart, loopLength);
                        ASSERT_EQ(gotPosition, wantPosition)
                            << "loop " << loopStart << "+" << loopLength << " direction "
                            << direction << " beyond " << beyond;
                        ASSERT_EQ(gotDirection, wantDirection)
                            << "loop " << loopStart << "+" << loopLength << " direction "
                            << direction << " beyond " << beyond;
                        ++checked;
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 60000);
    // A voice short of its turn stays as it is, inside the loop or before it.
    for (const auto& [position, direction] :
         {std::pair{fixed(10.5), 1}, std::pair{fixed(3.0), 1}, std::pair{fixed(11.0), 2},
          std::pair{fixed(10.0) + 1, 2}}) {
        uint64_t p = position;
        int32_t d = direction;
        XmReflectPingPong(p, d, 10, 2);
        EXPECT_EQ(p, position);
        EXPECT_EQ(d, direction);
    }
}

// The two-value loop at the highest step the engine makes: a frame crosses tens of thousands of
// turns, each frame lands inside the loop as the bounce-by-bounce reflection would put it.
TEST(XmMixVoices, PingPongAtAHugeStepLandsAsBouncingWould) {
    const XmSample tiny = makeSample(ramp(8, 100), XM_LOOP_PINGPONG, 3, 2);
    for (uint64_t step : {uint64_t{48695} << 32, (uint64_t{48695} << 32) + 12345, ONE * 4 - 1}) {
        MixVoice v = steadyVoice(&tiny, fixed(3.25), step, 255, 255);
        uint64_t position = v.position;
        int32_t direction = 1;
        float out[2] = {};
        for (int f = 0; f < 500; ++f) {
            XmMixVoices(&v, 1, out, 1);
            position = direction == 1 ? position + step : position - step;
            reflectBounceByBounce(position, direction, 3, 2);
            ASSERT_EQ(v.position, position) << "frame " << f;
            ASSERT_EQ(v.direction, direction) << "frame " << f;
        }
    }
}

// Loops of a few values at steps that turn on every frame or several times a frame, landing on the
// ends exactly or a fraction off: bit for bit the per-frame formula at the positions that bouncing
// one turn at a time gives, whether a call mixes one frame or a whole block.
TEST(XmMixVoices, ShortPingPongLoopsAddExactlyWhatBouncingGives) {
    const double steps[] = {0.5, 1.0, 1.37, 2.0, 3.0, 5.25, 48695.6180339};
    for (uint32_t loopLength : {1u, 2u, 3u}) {
        const XmSample s = makeSample(ramp(10, 300), XM_LOOP_PINGPONG, 4, loopLength);
        for (double step : steps) {
            for (int32_t direction : {1, 2}) {
                for (int chunk : {1, 7, 884}) {
                    const int frames = 884;
                    MixVoice v =
                        steadyVoice(&s, fixed(4.0 + loopLength / 2.0), fixed(step), 200, 55);
                    v.direction = direction;
                    std::vector<float> got(2 * frames, 0.0f), want(2 * frames, 0.0f);
                    for (int done = 0; done < frames; done += chunk)
                        XmMixVoices(&v, 1, got.data() + 2 * done, std::min(chunk, frames - done));
                    uint64_t pos = fixed(4.0 + loopLength / 2.0);
                    int32_t dir = direction;
                    for (int f = 0; f < frames; ++f) {
                        const int i = static_cast<int>(pos >> 32);
                        const float t =
                            static_cast<float>(static_cast<uint32_t>(pos) >> 1) / 2147483648.0f;
                        const float a = s.data[i];
                        const float x = a + t * (s.data[i + 1] - a);
                        want[2 * f] += x * (200 / 255.0f);
                        want[2 * f + 1] += x * (55 / 255.0f);
                        pos = dir == 1 ? pos + fixed(step) : pos - fixed(step);
                        reflectBounceByBounce(pos, dir, 4, loopLength);
                    }
                    for (int i = 0; i < 2 * frames; ++i)
                        ASSERT_EQ(got[i], want[i])
                            << "loop of " << loopLength << ", step " << step << ", direction "
                            << direction << ", chunk " << chunk << ", value " << i;
                    EXPECT_EQ(v.position, pos);
                    EXPECT_EQ(v.direction, dir);
                }
            }
        }
    }
}

TEST(XmMixVoices, ForwardLoopWrapsByTheLoopLength) {
    const XmSample s = makeSample(ramp(300, 100), XM_LOOP_FORWARD, 100, 100);
    float out[2] = {};
    MixVoice v = steadyVoice(&s, fixed(199.5), ONE, 255, 255);
    XmMixVoices(&v, 1, out, 1);
    EXPECT_EQ(v.position, fixed(100.5));
    EXPECT_EQ(v.direction, 1);
}

// The mixer's passes against a plain per-frame model that tests the boundary on every frame.
TEST(XmMixVoices, PassesMatchAFrameByFrameModel) {
    struct Case {
        uint8_t loopType;
        double step;
        int chunk;  // frames per call
    };
    const Case cases[] = {{XM_LOOP_FORWARD, 0.37, 884}, {XM_LOOP_FORWARD, 1.0, 13},
                          {XM_LOOP_FORWARD, 2.9, 100},  {XM_LOOP_PINGPONG, 0.37, 884},
                          {XM_LOOP_PINGPONG, 1.0, 7},   {XM_LOOP_PINGPONG, 3.3, 50},
                          {XM_LOOP_NONE, 0.8, 200}};
    for (const Case& c : cases) {
        const XmSample s = makeSample(ramp(150, 300), c.loopType, 40, 60);
        const int frames = 2000;
        std::vector<float> got(2 * frames, 0.0f), want(2 * frames, 0.0f);
        MixVoice v = steadyVoice(&s, fixed(3.5), fixed(c.step), 200, 55);
        for (int done = 0; done < frames; done += c.chunk)
            XmMixVoices(&v, 1, got.data() + 2 * done, std::min(c.chunk, frames - done));

        const int64_t start = int64_t{s.loopStart} << 32, end = (int64_t{s.loopStart} + s.loopLength) << 32;
        int64_t pos = static_cast<int64_t>(fixed(3.5));
        const int64_t step = static_cast<int64_t>(fixed(c.step));
        bool forward = true;
        for (int f = 0; f < frames; ++f) {
            const int i = static_cast<int>(pos >> 32);
            const float t = static_cast<float>((static_cast<uint32_t>(pos) >> 1)) / 2147483648.0f;
            const float a = s.data[i];
            const float x = a + t * (s.data[i + 1] - a);
            want[2 * f] += x * (200 / 255.0f);
            want[2 * f + 1] += x * (55 / 255.0f);
            pos += forward ? step : -step;
            if (c.loopType == XM_LOOP_FORWARD && pos >= end) pos -= end - start;
            if (c.loopType == XM_LOOP_PINGPONG) {
                while (forward ? pos >= end : pos <= start) {
                    pos = forward ? 2 * end - pos - 1 : std::max(2 * start - pos - 1, start);
                    forward = !forward;
                }
            }
            if (c.loopType == XM_LOOP_NONE && pos >= (int64_t{s.length} << 32)) break;
        }
        for (int f = 0; f < 2 * frames; ++f)
            ASSERT_NEAR(got[f], want[f], 0.01f) << "type " << int{c.loopType} << " step " << c.step
                                                << " frame " << f / 2;
    }
}

TEST(XmMixVoices, SampleWithoutLoopStopsAtItsEnd) {
    std::vector<int16_t> values(10, 1000);
    const XmSample s = makeSample(values, XM_LOOP_NONE, 0, 0);
    std::vector<float> out(2 * 20, 0.0f);
    MixVoice v = steadyVoice(&s, fixed(8.0), fixed(0.5), 255, 0);
    XmMixVoices(&v, 1, out.data(), 20);
    EXPECT_FLOAT_EQ(out[0], 1000.0f);   // 8.0
    EXPECT_FLOAT_EQ(out[2], 1000.0f);   // 8.5
    EXPECT_FLOAT_EQ(out[4], 1000.0f);   // 9.0
    EXPECT_FLOAT_EQ(out[6], 500.0f);    // 9.5 reads the zero after the last sample
    for (int f = 4; f < 20; ++f) EXPECT_EQ(out[2 * f + 1], 0.0f);
    for (int f = 4; f < 20; ++f) EXPECT_EQ(out[2 * f], 0.0f) << f;
    EXPECT_EQ(v.sample, nullptr);
    EXPECT_EQ(v.position, 0u);
}

TEST(XmMixVoices, EmptySampleFallsSilentAtOnce) {
    MixVoice v = steadyVoice(XmEmptySample(), 0, ONE, 255, 255);
    float out[8] = {};
    XmMixVoices(&v, 1, out, 4);
    EXPECT_EQ(v.sample, nullptr);
    for (float f : out) EXPECT_EQ(f, 0.0f);
}

// Left output of a constant sample 1000 through a voice whose gains change.
std::vector<float> leftOutput(MixVoice& v, int frames, int chunk) {
    std::vector<float> out(2 * frames, 0.0f);
    for (int done = 0; done < frames; done += chunk)
        XmMixVoices(&v, 1, out.data() + 2 * done, std::min(chunk, frames - done));
    std::vector<float> left(frames);
    for (int f = 0; f < frames; ++f) left[f] = out[2 * f];
    return left;
}

TEST(XmMixVoices, NoteStartRampsInOver128Frames) {
    const XmSample s = makeSample(std::vector<int16_t>(64, 1000), XM_LOOP_FORWARD, 0, 64);
    for (int chunk : {300, 50, 1}) {
        MixVoice v = steadyVoice(&s, 0, ONE / 3, 255, 0);
        v.currentLeftGain = v.currentRightGain = 0;
        v.lastLeftTarget = v.lastRightTarget = 0;
        const std::vector<float> left = leftOutput(v, 300, chunk);
        EXPECT_FLOAT_EQ(left[0], 0.0f);
        EXPECT_NEAR(left[64], 500.0f, 0.5f) << chunk;
        EXPECT_NEAR(left[127], 1000.0f * 127 / 128, 0.5f) << chunk;
        for (int f = 128; f < 300; ++f) ASSERT_FLOAT_EQ(left[f], 1000.0f) << chunk << " " << f;
        EXPECT_EQ(v.rampFramesLeft, 0);
        EXPECT_EQ(v.currentLeftGain, 255 << 8);
        EXPECT_EQ(v.leftIncrement, 0.0f);
    }
}

TEST(XmMixVoices, VolumeChangeRampsFromTheCurrentGain) {
    const XmSample s = makeSample(std::vector<int16_t>(64, 1000), XM_LOOP_FORWARD, 0, 64);
    MixVoice v = steadyVoice(&s, 0, ONE, 51, 51);
    v.leftTarget = 255;
    const std::vector<float> left = leftOutput(v, 200, 884);
    EXPECT_NEAR(left[0], 200.0f, 0.01f);
    EXPECT_NEAR(left[64], 600.0f, 0.5f);
    EXPECT_FLOAT_EQ(left[150], 1000.0f);
    for (int f = 1; f < 200; ++f) ASSERT_GE(left[f], left[f - 1]);
}

TEST(XmMixVoices, NewTargetsDuringARampNeverDriftAway) {
    // A fade-out is interrupted by targets the gains already hold: the voice must stay there.
    const XmSample s = makeSample(std::vector<int16_t>(64, 1000), XM_LOOP_FORWARD, 0, 64);
    MixVoice v = steadyVoice(&s, 0, ONE, 200, 200);
    v.leftTarget = v.rightTarget = 0;
    leftOutput(v, 64, 64);
    const int held = v.currentLeftGain >> 8;
    v.leftTarget = v.rightTarget = held;
    const std::vector<float> left = leftOutput(v, 200, 10);
    for (float x : left) ASSERT_NEAR(x, 1000.0f * held / 255, 0.01f);
    EXPECT_EQ(v.rampFramesLeft, 0);
}

TEST(XmMixVoices, RetriggeredVoiceFadesToSilenceAndStays) {
    const XmSample s = makeSample(std::vector<int16_t>(64, 1000), XM_LOOP_FORWARD, 0, 64);
    MixVoice v = steadyVoice(&s, 0, ONE, 255, 255);
    v.leftTarget = v.rightTarget = 0;
    const std::vector<float> left = leftOutput(v, 400, 884);
    EXPECT_NEAR(left[0], 1000.0f, 0.01f);
    EXPECT_NEAR(left[64], 500.0f, 0.5f);
    for (int f = 128; f < 400; ++f) ASSERT_EQ(left[f], 0.0f);
}

// Summing order and rounding are what a listener hears bit for bit: the voices' contributions,
// frame by frame in voice order onto what is already there, equal the plain per-frame formula
// exactly, whatever the frame count's remainder by four and in either direction.
TEST(XmMixVoices, SteadyVoicesAddExactlyTheFrameByFrameFormula) {
    const XmSample s = makeSample(ramp(3000, 300), XM_LOOP_PINGPONG, 0, 3000);
    struct Case {
        double step;
        int frames;
        int direction;
    };
    // Steps up to two samples, whose frames four by four stay within eight values, and beyond.
    const Case cases[] = {{0.37, 101, 1}, {1.0, 64, 1}, {2.9, 7, 1},         {0.61, 203, 2},
                          {1.7, 33, 2},   {2.0, 45, 1}, {2.0, 45, 2},        {1.9999999, 77, 2},
                          {0.013, 50, 1}, {1.5, 96, 2}, {0.9999999, 200, 1}, {2.0000001, 41, 1}};
    for (const XmMixPath path : XmMixPathsAvailable()) {
        const MixPathChoice choice(path);
        for (const Case& c : cases) {
            MixVoice voices[2] = {steadyVoice(&s, fixed(1500.3), fixed(c.step), 200, 55),
                                  steadyVoice(&s, fixed(1200.8), fixed(c.step * 1.3), 17, 255)};
            for (MixVoice& v : voices) v.direction = c.direction;
            std::vector<float> got(2 * c.frames), want(2 * c.frames);
            for (int i = 0; i < 2 * c.frames; ++i)
                got[i] = want[i] = 0.1f * static_cast<float>(i % 13);
            for (const MixVoice& v : voices) {
                uint64_t pos = v.position;
                const float gl = v.leftTarget / 255.0f, gr = v.rightTarget / 255.0f;
                for (int f = 0; f < c.frames; ++f) {
                    const int i = static_cast<int>(pos >> 32);
                    const float t =
                        static_cast<float>(static_cast<uint32_t>(pos) >> 1) / 2147483648.0f;
                    const float a = s.data[i];
                    const float x = a + t * (s.data[i + 1] - a);
                    want[2 * f] += x * gl;
                    want[2 * f + 1] += x * gr;
                    pos = c.direction == 1 ? pos + v.step : pos - v.step;
                }
            }
            XmMixVoices(voices, 2, got.data(), c.frames);
            for (int i = 0; i < 2 * c.frames; ++i)
                ASSERT_EQ(got[i], want[i])
                    << XmMixPathName(path) << " step " << c.step << " value " << i;
        }
    }
}

// A ramp's gains move on by one increment a frame, each frame's products rounded on their own,
// and after the ramp the voice holds its targets: bit for bit the per-frame formula, whether the
// call ends inside the ramp or past it, in either direction.
TEST(XmMixVoices, RampingVoiceAddsExactlyTheFrameByFrameFormula) {
    const XmSample s = makeSample(ramp(3000, 300), XM_LOOP_PINGPONG, 0, 3000);
    struct Case {
        double step;
        int frames;
        int direction;
    };
    const Case cases[] = {{0.37, 3, 1},   {0.61, 61, 2},  {1.7, 200, 1},
                          {2.0, 131, 2},  {2.9, 150, 1},  {0.9999999, 128, 2}};
    for (const Case& c : cases) {
        MixVoice v = steadyVoice(&s, fixed(1500.3), fixed(c.step), 255, 0);
        v.currentLeftGain = 51 << 8;
        v.currentRightGain = 200 << 8;
        v.direction = c.direction;
        std::vector<float> got(2 * c.frames), want(2 * c.frames);
        for (int i = 0; i < 2 * c.frames; ++i) got[i] = want[i] = 0.3f * static_cast<float>(i % 7);
        uint64_t pos = v.position;
        float gl = 51 / 255.0f, gr = 200 / 255.0f;
        const float incLeft = (255 - 51) / 255.0f / XM_RAMP_FRAMES;
        const float incRight = (0 - 200) / 255.0f / XM_RAMP_FRAMES;
        for (int f = 0; f < c.frames; ++f) {
            if (f == XM_RAMP_FRAMES) gl = 1.0f, gr = 0.0f;
            const int i = static_cast<int>(pos >> 32);
            const float t = static_cast<float>(static_cast<uint32_t>(pos) >> 1) / 2147483648.0f;
            const float a = s.data[i];
            const float x = a + t * (s.data[i + 1] - a);
            want[2 * f] += x * gl;
            want[2 * f + 1] += x * gr;
            if (f < XM_RAMP_FRAMES) gl += incLeft, gr += incRight;
            pos = c.direction == 1 ? pos + v.step : pos - v.step;
        }
        XmMixVoices(&v, 1, got.data(), c.frames);
        for (int i = 0; i < 2 * c.frames; ++i)
            ASSERT_EQ(got[i], want[i]) << "step " << c.step << " value " << i;
    }
}

// A voice at gain 0 (its ramp done) adds nothing, but moves on exactly as a voice that sounds:
// same position, loop direction, and stop at the end of a sample without loop.
TEST(XmMixVoices, SilentVoiceMovesOnExactlyAsASoundingOne) {
    struct Case {
        uint8_t loopType;
        double step;
        double start;
        int chunk;
    };
    const Case cases[] = {{XM_LOOP_FORWARD, 0.37, 3.5, 884}, {XM_LOOP_FORWARD, 7.9, 50, 13},
                          {XM_LOOP_PINGPONG, 1.0, 3.5, 884}, {XM_LOOP_PINGPONG, 3.3, 90, 7},
                          {XM_LOOP_FORWARD, 1.3, 120, 884},  {XM_LOOP_FORWARD, 59.5, 41, 3},
                          {XM_LOOP_NONE, 0.8, 3.5, 100},     {XM_LOOP_NONE, 2.5, 140, 884}};
    for (const Case& c : cases) {
        const XmSample s = makeSample(ramp(150, 300), c.loopType, 40, 60);
        MixVoice silent = steadyVoice(&s, fixed(c.start), fixed(c.step), 0, 0);
        MixVoice sounding = steadyVoice(&s, fixed(c.start), fixed(c.step), 1, 0);
        std::vector<float> quiet(2 * c.chunk, -0.5f), heard(2 * c.chunk, 0.0f);
        for (int call = 0; call < 5; ++call) {
            XmMixVoices(&silent, 1, quiet.data(), c.chunk);
            XmMixVoices(&sounding, 1, heard.data(), c.chunk);
            ASSERT_EQ(silent.sample, sounding.sample) << int{c.loopType} << " call " << call;
            ASSERT_EQ(silent.position, sounding.position) << int{c.loopType} << " call " << call;
            ASSERT_EQ(silent.direction, sounding.direction) << int{c.loopType} << " call " << call;
        }
        for (float x : quiet) ASSERT_EQ(x, -0.5f);
    }
}

TEST(XmMixVoices, CentredFullVolumeIsSixtyThreeOf255) {
    Rig r = startSong(rowsSong({{49, 1, 0, 0, 0}}));
    r.tick();
    EXPECT_EQ(r.voice().leftTarget, 63);
    EXPECT_EQ(r.voice().rightTarget, 63);
    std::vector<float> out(2 * 256, 0.0f);
    XmMixVoices(XmVoices(), XM_VOICES, out.data(), 256);
    const float sample = 100 * 256;  // the fixture's square wave, widened
    EXPECT_NEAR(out[2 * 200], sample * 63 / 255, 0.01f);
    EXPECT_NEAR(out[2 * 200 + 1], sample * 63 / 255, 0.01f);
}

TEST(XmMixBlock, TicksFallWhereTheirSamplesRunOut) {
    XmFileSong t = rowsSong({{49, 1, 0, 0, 0}});
    t.speed = 3;
    Rig r = startSong(t);
    MixRing ring;
    XmStartRing(ring, r.song.get());
    XmMixBlock(ring);  // a tick at frame 0 and at 882
    EXPECT_EQ(r.song->samplesUntilNextTick, 880);
    EXPECT_EQ(r.song->tickCounter, 2);
    EXPECT_EQ(ring.history[0].orderPosition, 0);
    EXPECT_EQ(ring.history[0].row, 0);  // block 0 ends before row 1 begins
    EXPECT_EQ(ring.nextBlock, 1);
    for (int b = 1; b < XM_RING_BLOCKS; ++b) XmMixBlock(ring);
    EXPECT_EQ(ring.nextBlock, 0);
    // 100 blocks = 88400 frames = 100 ticks of 882 plus 200 frames.
    EXPECT_EQ(r.song->samplesUntilNextTick, 882 - 200);
    // The first frame of the ring is the note's first, ramping in from 0.
    EXPECT_EQ(ring.output[0], 0);
    EXPECT_NE(ring.output[2 * 300], 0);
}

TEST(XmMixBlock, ConvertsTheMixedBlockIntoTheRing) {
    Rig r = startSong(rowsSong({{49, 1, 0x50, 0, 0}}));
    MixRing ring;
    XmStartRing(ring, r.song.get());
    XmMixBlock(ring);
    XmMixBlock(ring);
    const size_t second = static_cast<size_t>(XM_BLOCK_FRAMES) * 2;
    int nonZero = 0;
    for (int i = 0; i < XM_BLOCK_FRAMES * 2; ++i) {
        ASSERT_EQ(ring.output[second + i], static_cast<int16_t>(std::lrint(ring.mix[second + i])));
        nonZero += ring.output[second + i] != 0;
    }
    EXPECT_GT(nonZero, XM_BLOCK_FRAMES);
}

}  // namespace

namespace {

// Voices in any state the engine can leave them in (any step, including none or a huge one,
// any loop, a position anywhere in the sample) mix without leaving the sample's data and end.
TEST(XmMixVoices, AnyReachableVoiceStateMixesSafely) {
    std::mt19937 rng(99);
    for (int trial = 0; trial < 300; ++trial) {
        const int length = 1 + static_cast<int>(rng() % 300);
        const uint8_t types[3] = {XM_LOOP_NONE, XM_LOOP_FORWARD, XM_LOOP_PINGPONG};
        const uint8_t type = types[rng() % 3];
        const uint32_t start = rng() % length;
        const uint32_t loopLength = 1 + rng() % (length - start);
        const XmSample s = makeSample(ramp(length, 50), type, start, loopLength);
        const uint64_t steps[] = {0, 1, ONE / 7, ONE, 3 * ONE + 12345, uint64_t{40} << 32,
                                  (uint64_t{48695} << 32)};
        MixVoice v = steadyVoice(&s, (uint64_t{rng() % length} << 32) | rng(), steps[rng() % 7],
                                 static_cast<int>(rng() % 256), static_cast<int>(rng() % 256));
        v.leftTarget = static_cast<int>(rng() % 256);
        if (type == XM_LOOP_PINGPONG && rng() % 2) {
            v.direction = 2;
            v.position = (uint64_t{s.loopStart + rng() % s.loopLength} << 32) | rng();
        }
        std::vector<float> out(2 * 884, 0.0f);
        XmMixVoices(&v, 1, out.data(), 884);
        XmMixVoices(&v, 1, out.data(), 884);
        for (float x : out) ASSERT_LE(std::fabs(x), 2 * 50 * 50 * 256.0f);
        if (v.sample) {
            ASSERT_LT(v.position >> 32, s.length);
        }
    }
}

}  // namespace
