// Block mixing: the 64 voices summed in floating point with linear interpolation, forward and
// ping-pong loops and 128-frame gain ramps, converted to 16-bit stereo one block at a time, with
// the song position recorded per block. Runs on the thread that mixes (the output thread, or the
// starting thread while it pre-fills; quilltool and tests call it directly).
#pragma once
#include <cstdint>
#include <vector>

#include "module/playback.h"

constexpr int XM_BUFFER_MS = 1000;
constexpr int XM_BLOCK_FRAMES = (XM_OUTPUT_RATE * 20 / 1000 + 3) / 4 * 4;        // 884, ~20 ms
constexpr int XM_RING_FRAMES = (XM_BUFFER_MS / 20) * XM_BLOCK_FRAMES * 2;         // 88400
constexpr int XM_RING_BLOCKS = XM_RING_FRAMES / XM_BLOCK_FRAMES;                  // 100
constexpr int XM_RAMP_FRAMES = XM_OUTPUT_RATE * 128 / 44100;                      // 128

// Song position at the end of one block's mixing.
struct PositionRecord {
    uint8_t orderPosition = 0;
    uint8_t row = 0;
};

// The ring of mixed blocks and what the mixer needs to fill the next one.
struct MixRing {
    XmSong* song = nullptr;
    std::vector<float> mix;       // left, right per frame, whole ring (16-byte aligned storage)
    std::vector<int16_t> output;  // left, right per frame, whole ring
    std::vector<PositionRecord> history;  // one per block
    int nextBlock = 0;
};

// Zeroes the voices, puts the song at its start and gives the ring zeroed buffers and history of
// `blocks` blocks: the output's 100, or fewer for a render that takes each block as it is mixed.
void XmStartRing(MixRing& ring, XmSong* song, int blocks = XM_RING_BLOCKS);

// Mixes block ring.nextBlock of the ring's song (ticking it as its samples run out), records its
// position, converts it into ring.output and moves on to the next block (wrapping after the last).
void XmMixBlock(MixRing& ring);

// Adds `frames` frames of every voice with a sample into destination (left, right per frame),
// advancing positions, loops and ramps; a voice without loop stops at its end.
void XmMixVoices(MixVoice* voices, int count, float* destination, int frames);

// Where a voice in a ping-pong loop of `loopLength` values (1 to 2^31 - 1) from `loopStart` lands
// after moving to or past the turn it moves towards: position (32.32 samples) and direction
// (XM_FORWARD or XM_BACKWARD), reflected about each end as often as the distance takes it, in constant
// time. A voice short of that turn is left as it is.
void XmReflectPingPong(uint64_t& position, int32_t& direction, uint32_t loopStart,
                       uint32_t loopLength);

// The ways this build can mix a voice's steady passes, plainest first: wider vectors where the
// processor has them. All give the same output bit for bit. The mixer takes the widest the
// processor runs; tests and benchmarks may choose another, before mixing starts.
enum class XmMixPath { SSE2, AVX2, AVX512 };
std::vector<XmMixPath> XmMixPathsAvailable();
void XmUseMixPath(XmMixPath path);  // one of XmMixPathsAvailable()
const char* XmMixPathName(XmMixPath path);

// Rounds each value to the nearest integer (ties to even), saturated to -32768..32767.
void XmConvertSamples(const float* source, int16_t* destination, int count);
