// The module player's output: the wave device, the ring's buffers, the published position history
// and the output thread, all in one record. XmStartPlayback, XmStopPlayback and XmAudiblePosition
// run on the main thread; XmOutputThread (or XmPollOutput's caller, offline) mixes. No locks: the
// main thread builds everything before the thread starts and releases it only after joining the
// thread; while it runs, only the audible block and the published records cross.
#include "module/output.h"

#include <array>
#include <atomic>
#include <thread>

#include "module/memory_file.h"
#include "platform/clock.h"
#include "platform/thread.h"
#include "platform/wave_output.h"

namespace {

constexpr uint32_t FRAME_BYTES = 4;  // 16-bit stereo
constexpr platform::WaveFormat OUTPUT_FORMAT{
    platform::WAVE_FORMAT_PCM, 2, XM_OUTPUT_RATE, XM_OUTPUT_RATE * FRAME_BYTES, FRAME_BYTES, 16, 0};
// The ring holds two seconds, so the audio layer may fill further ahead than an owner with a
// short queue lets it: twice its default, for a machine too busy to wake the layer in time.
constexpr uint32_t LAYER_LEAD_MS = 200;
constexpr int POLL_MS = 5;

struct Output {
    MixRing ring;  // playing song, mix and output buffers, next block, the mixer's own history
    platform::WaveHeader header;
    platform::WaveDevice device = nullptr;
    std::thread thread;
    bool threadEnabled = true;
    // The mixing side's view of the device: its last reading and a 64-bit sum of the steps
    // between readings, so the playing block stays right when the 32-bit byte count wraps (after
    // 2^32 bytes, about 6.8 hours at 176400 bytes per second; 2^30 frames is no whole ring).
    uint32_t lastBytes = 0;
    uint64_t playedBytes = 0;
    uint64_t mixedBlocks = 0;  // since the start, the pre-fill's whole ring included
    // Each block's record as order << 8 | row, published after the audible block has moved past
    // it, so the main thread never reads a record the mixer is rewriting.
    std::array<std::atomic<uint16_t>, XM_RING_BLOCKS> heard{};
    std::atomic<int> audibleBlock{0};
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> threadFinished{true};
};
Output output;

// For the whole run, not one song: see XmLateRings.
std::atomic<uint32_t> lateRings{0};

// Longest stall the song's clock catches up after, mixing the missed blocks at once (a few
// milliseconds per ring); after a longer one (a machine woken from sleep) the song goes on from
// where it stood.
constexpr uint64_t CATCH_UP_BLOCKS = 15 * XM_RING_BLOCKS;

void publish(int block) {
    const PositionRecord r = output.ring.history[block];
    output.heard[block].store(static_cast<uint16_t>(r.orderPosition << 8 | r.row));
}

// Back to stopped: no song, no buffers, no history; the device must be closed and no thread run.
void releasePlayback() {
    output.ring = MixRing{};
    output.header = platform::WaveHeader{};
    output.device = nullptr;
    output.lastBytes = 0;
    output.playedBytes = 0;
    output.mixedBlocks = 0;
    for (auto& record : output.heard) record.store(0);
    output.audibleBlock.store(0);
}

void mixNextBlock() {
    const int block = output.ring.nextBlock;
    XmMixBlock(output.ring);
    ++output.mixedBlocks;
    output.audibleBlock.store((output.audibleBlock.load() + 1) % XM_RING_BLOCKS);
    publish(block);
}

// Reads the device position and re-mixes every block it has finished playing. When the device
// has played past everything mixed (the mixer was held up for longer than the ring lasts), what
// it played since was the ring's old sound: that is counted, and the missed blocks are mixed at
// once, so the song is where the clock says rather than a ring or more behind for good.
void refillPlayedBlocks() {
    uint32_t bytes = 0;
    platform::waveOutGetPosition(output.device, &bytes);
    output.playedBytes += static_cast<uint32_t>(bytes - output.lastBytes);
    output.lastBytes = bytes;
    const uint64_t frames = output.playedBytes / FRAME_BYTES;
    const uint64_t played = frames / XM_BLOCK_FRAMES;
    if (played >= output.mixedBlocks) {
        lateRings.fetch_add(1);
        const uint64_t behind = played + XM_RING_BLOCKS - output.mixedBlocks;
        if (behind <= CATCH_UP_BLOCKS)
            for (uint64_t n = behind / XM_RING_BLOCKS * XM_RING_BLOCKS; n > 0; --n) mixNextBlock();
        output.mixedBlocks = played + XM_RING_BLOCKS - behind % XM_RING_BLOCKS;
    }
    const int playing = static_cast<int>(frames % XM_RING_FRAMES / XM_BLOCK_FRAMES);
    while (output.ring.nextBlock != playing) mixNextBlock();
}

void XmOutputThread() {
    platform::raiseThreadPriority();  // a wish: unprivileged users are refused, and that is fine
    while (!output.stopRequest.load()) {
        refillPlayedBlocks();
        platform::sleepMs(POLL_MS);
    }
    output.threadFinished.store(true);
}

// Opens the device and hands it the whole ring as one endlessly looping buffer, not yet written.
bool openDevice() {
    if (platform::waveOutOpen(&output.device, &OUTPUT_FORMAT, nullptr, 0, LAYER_LEAD_MS) !=
        platform::MMSYSERR_NOERROR) {
        output.device = nullptr;
        return false;
    }
    output.header.data = reinterpret_cast<uint8_t*>(output.ring.output.data());
    output.header.bufferLength = static_cast<uint32_t>(output.ring.output.size() * 2);
    output.header.flags = platform::WHDR_BEGINLOOP | platform::WHDR_ENDLOOP;
    output.header.loops = 0xFFFFFFFF;
    platform::waveOutPrepareHeader(output.device, &output.header);
    return true;
}

}  // namespace

bool XmStartPlayback(XmSong* song) {
    if (!song) return false;
    XmStopPlayback(song);
    if (!XmFileCallbacksRegistered()) return false;
    XmStartRing(output.ring, song);
    if (!openDevice()) return false;
    // Pre-fill: all 100 blocks hold consecutive audio from the song's start before output begins.
    do XmMixBlock(output.ring);
    while (output.ring.nextBlock != 0);
    output.mixedBlocks = XM_RING_BLOCKS;
    for (int block = 0; block < XM_RING_BLOCKS; ++block) publish(block);
    platform::waveOutWrite(output.device, &output.header);
    output.stopRequest.store(false);
    if (output.threadEnabled) {
        // Marked running before it exists, so a stop right after the start waits for it.
        output.threadFinished.store(false);
        output.thread = std::thread(XmOutputThread);
    }
    return true;
}

bool XmStopPlayback(XmSong* song) {
    if (!song) return false;
    // The thread ends within one poll; joining it also waits out a block it is mixing.
    output.stopRequest.store(true);
    if (output.thread.joinable()) output.thread.join();
    if (output.device) {
        platform::waveOutReset(output.device);
        platform::waveOutUnprepareHeader(output.device, &output.header);
        platform::waveOutClose(output.device);
    }
    releasePlayback();
    return true;
}

PositionRecord XmAudiblePosition() {
    const uint16_t record = output.heard[output.audibleBlock.load()].load();
    return PositionRecord{static_cast<uint8_t>(record >> 8), static_cast<uint8_t>(record)};
}

void XmSetOutputThreadEnabled(bool on) { output.threadEnabled = on; }

uint32_t XmLateRings() {
    return lateRings.load();
}

void XmPollOutput() {
    if (!output.device || !output.threadFinished.load()) return;
    refillPlayedBlocks();
}
