// A wave device played by software: the queue of headers, loops, the position and the completions
// on a thread of the device's own. Simulated devices are nothing else; a backend whose audio layer
// asks for samples (rather than taking headers itself) feeds it from one of these. Internal to the
// platform layer; the locking is that of wave_output.h.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/wave_output.h"

namespace platform {

struct QueuedDevice {
    WaveDevice owner = nullptr;  // what the completion function is given as its device
    bool simulated = false;
    WaveCallback callback = nullptr;
    uintptr_t instance = 0;
    uint32_t blockAlign = 1;
    uint32_t bytesPerSecond = 0;

    std::mutex lock;
    std::condition_variable wake;
    std::deque<WaveHeader*> queue;  // headers not yet returned, in play order
    size_t current = 0;             // the header being played
    uint32_t offset = 0;            // bytes of it already played
    bool inLoop = false;
    size_t loopStart = 0;
    uint32_t loopsLeft = 0;
    uint64_t loopBytes = 0;        // played in the current pass of the loop
    std::deque<WaveHeader*> done;  // returned, completion not yet delivered
    // Position accounting for a layer that keeps one buffer of its own between its request and
    // the speaker: what a request takes is heard only after it, while the layer plays that
    // buffer, and the layer asks again once it has taken the previous one in. So the bytes of a
    // request become `position` at the next request, and in between the position runs on with
    // the clock from the moment they were handed over, never past them. Buffering further down
    // (a sound server's or a sound card's own) delays all of it by layerDelay more. Simulated
    // devices play at once.
    uint64_t position = 0;    // bytes handed over and played through the layer's buffer
    uint32_t inFlight = 0;    // header bytes of the last request, playing now
    uint32_t layerDelay = 0;  // bytes kept below the layer, set before the device first plays
    std::chrono::steady_clock::time_point handedAt{};
    bool flowing = false;  // sound has been played since the open or the last reset
    bool paused = false;   // simulated devices only: a layer pauses its own requests
    bool closing = false;
    std::thread completions;  // none where completions are delivered by queuedDeliver
};

// True for linear PCM of 8 or 16 bits, 1 or 2 channels, 1000..192000 Hz, with consistent sizes.
bool waveFormatSupported(const WaveFormat& format);

// A new device with its completion thread running, or null without memory. A simulated one joins
// the devices waveOutAdvanceSimulated plays. Without a completion thread (a system that has no
// threads) completions wait for queuedDeliver, and closing delivers what is left.
QueuedDevice* queuedOpen(WaveDevice owner, const WaveFormat& format, WaveCallback callback,
                         uintptr_t instance, bool simulated, bool completionThread = true);

// True when waveOutSetSimulated has asked for simulated devices.
bool simulationOn();

// The wave_output.h operations on a queued device. After a successful close no completion runs
// any more and the owner deletes the device.
void queuedSetPaused(QueuedDevice& d, bool paused);
uint32_t queuedPrepare(QueuedDevice& d, WaveHeader* header);
uint32_t queuedUnprepare(QueuedDevice& d, WaveHeader* header);
uint32_t queuedWrite(QueuedDevice& d, WaveHeader* header);
uint32_t queuedReset(QueuedDevice& d);
uint32_t queuedClose(QueuedDevice& d);
uint32_t queuedPosition(QueuedDevice& d, uint32_t* bytes);

// Where a backend's device keeps its queue; queued_wave_output.cpp passes the calls that need
// nothing else of the backend on to it.
QueuedDevice* queueOf(WaveDevice device);

// Delivers the completions of the headers returned so far on the caller's thread, for a device
// opened without a completion thread.
void queuedDeliver(QueuedDevice& d);

// The audio layer's request for `bytes` of sound: copies the queue into stream, fills the rest
// with `silence` and moves the position on. Called on the layer's thread.
void queuedPlay(QueuedDevice& d, uint8_t* stream, uint32_t bytes, uint8_t silence);

}  // namespace platform
