// Software wave devices: the queue, loops, position and completion thread of wave_queue.h, and the
// registry of open simulated devices with its own lock (taken before a device's). The device's lock
// guards the queue, the done list and the position; it is never held while the owner's function
// runs, so completions may queue again.
#include "platform/wave_queue.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

namespace platform {

using Clock = std::chrono::steady_clock;

namespace {

// Open simulated devices, played by waveOutAdvanceSimulated.
struct Simulation {
    std::mutex lock;
    bool on = false;
    std::vector<QueuedDevice*> devices;
};
Simulation simulation;

std::atomic<uint32_t> underruns{0};

// A request the queue could not fill, once sound has flowed, is sound missing from the stream:
// the owner fell behind. Before the first sound and after a reset the silence is the owner's.
void countShortfall(QueuedDevice& d, uint32_t filled, uint32_t wanted) {
    if (filled > 0) d.flowing = true;
    if (filled < wanted && d.flowing) underruns.fetch_add(1);
}

// Moves past the header just played. Headers are returned once nothing behind them can be played
// again, that is outside a loop; returns true when some were.
bool finishHeader(QueuedDevice& d) {
    WaveHeader* h = d.queue[d.current];
    if ((h->flags & WHDR_ENDLOOP) && d.inLoop) {
        // A loop that plays nothing would spin inside the request: it plays once.
        if (d.loopsLeft > 1 && d.loopBytes > 0) {
            --d.loopsLeft;
            d.loopBytes = 0;
            d.current = d.loopStart;
            return false;
        }
        d.inLoop = false;
    }
    ++d.current;
    if (d.inLoop) return false;
    for (; d.current > 0; --d.current) {
        d.done.push_back(d.queue.front());
        d.queue.pop_front();
    }
    return true;
}

// Copies up to `wanted` bytes of the queue into stream, as far as the queue goes, and returns how
// many; `returned` tells whether headers went to the done list. Called with the device's lock.
uint32_t playQueue(QueuedDevice& d, uint8_t* stream, uint32_t wanted, bool& returned) {
    uint32_t filled = 0;
    while (filled < wanted && d.current < d.queue.size()) {
        WaveHeader* h = d.queue[d.current];
        if ((h->flags & WHDR_BEGINLOOP) && !d.inLoop && d.offset == 0) {
            d.inLoop = true;
            d.loopStart = d.current;
            d.loopsLeft = h->loops;
            d.loopBytes = 0;
        }
        uint32_t n = h->bufferLength - d.offset;
        if (n > wanted - filled) n = wanted - filled;
        std::memcpy(stream + filled, h->data + d.offset, n);
        filled += n;
        d.offset += n;
        d.loopBytes += n;
        if (d.offset == h->bufferLength) {
            d.offset = 0;
            returned |= finishHeader(d);
        }
    }
    return filled;
}

// Plays `bytes` of a simulated device the way the layer would ask for them, minus the layer's
// buffer: what is copied counts as played at once.
void playSimulated(QueuedDevice& d, uint32_t bytes) {
    uint8_t scratch[16384];
    bool returned = false;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (d.paused) return;
        while (bytes > 0) {
            const uint32_t wanted = std::min<uint32_t>(bytes, sizeof scratch);
            const uint32_t filled = playQueue(d, scratch, wanted, returned);
            countShortfall(d, filled, wanted);
            d.position += filled;
            bytes -= wanted;
        }
    }
    if (returned) d.wake.notify_one();
}

// The bytes the clock says have played of those handed over at the last request.
uint32_t playedInFlight(const QueuedDevice& d) {
    if (d.inFlight == 0) return 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - d.handedAt).count();
    const double estimate = seconds * d.bytesPerSecond;
    if (estimate >= d.inFlight) return d.inFlight;
    const auto bytes = static_cast<uint32_t>(estimate);
    return bytes - bytes % d.blockAlign;
}

// Delivers the returned headers one by one, in order, with the lock held but dropped around each
// completion function, which may queue again.
void deliverDone(QueuedDevice& d, std::unique_lock<std::mutex>& guard) {
    while (!d.done.empty()) {
        WaveHeader* h = d.done.front();
        d.done.pop_front();
        h->flags = (h->flags & ~WHDR_INQUEUE) | WHDR_DONE;
        guard.unlock();
        if (d.callback)
            d.callback(d.owner, WOM_DONE, d.instance, reinterpret_cast<uintptr_t>(h), 0);
        guard.lock();
    }
}

// The completion thread: delivers returned headers until the device closes.
void deliverCompletions(QueuedDevice* d) {
    std::unique_lock<std::mutex> guard(d->lock);
    for (;;) {
        d->wake.wait(guard, [d] { return !d->done.empty() || d->closing; });
        if (d->done.empty()) return;
        deliverDone(*d, guard);
    }
}

}  // namespace

bool waveFormatSupported(const WaveFormat& f) {
    return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= 1000 &&
           f.samplesPerSec <= 192000 && f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

QueuedDevice* queuedOpen(WaveDevice owner, const WaveFormat& format, WaveCallback callback,
                         uintptr_t instance, bool simulated, bool completionThread) {
    auto* d = new (std::nothrow) QueuedDevice;
    if (!d) return nullptr;
    d->owner = owner;
    d->simulated = simulated;
    d->callback = callback;
    d->instance = instance;
    d->blockAlign = format.blockAlign;
    d->bytesPerSecond = format.avgBytesPerSec;
    if (completionThread) d->completions = std::thread(deliverCompletions, d);
    if (simulated) {
        std::lock_guard<std::mutex> registry(simulation.lock);
        simulation.devices.push_back(d);
    }
    return d;
}

bool simulationOn() {
    std::lock_guard<std::mutex> registry(simulation.lock);
    return simulation.on;
}

void queuedSetPaused(QueuedDevice& d, bool paused) {
    std::lock_guard<std::mutex> guard(d.lock);
    d.paused = paused;
}

uint32_t queuedPrepare(QueuedDevice& d, WaveHeader* header) {
    std::lock_guard<std::mutex> guard(d.lock);
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

uint32_t queuedUnprepare(QueuedDevice& d, WaveHeader* header) {
    std::lock_guard<std::mutex> guard(d.lock);
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

uint32_t queuedWrite(QueuedDevice& d, WaveHeader* header) {
    std::lock_guard<std::mutex> guard(d.lock);
    if (!(header->flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
    d.queue.push_back(header);
    return MMSYSERR_NOERROR;
}

uint32_t queuedReset(QueuedDevice& d) {
    {
        std::lock_guard<std::mutex> guard(d.lock);
        while (!d.queue.empty()) {
            d.done.push_back(d.queue.front());
            d.queue.pop_front();
        }
        d.current = 0;
        d.offset = 0;
        d.inLoop = false;
        d.position = 0;
        d.inFlight = 0;
        d.flowing = false;
    }
    d.wake.notify_one();
    return MMSYSERR_NOERROR;
}

uint32_t queuedClose(QueuedDevice& d) {
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (!d.queue.empty()) return WAVERR_STILLPLAYING;
        d.closing = true;
    }
    d.wake.notify_one();
    if (d.completions.joinable())
        d.completions.join();
    else
        queuedDeliver(d);
    if (d.simulated) {
        std::lock_guard<std::mutex> registry(simulation.lock);
        auto& open = simulation.devices;
        open.erase(std::remove(open.begin(), open.end(), &d), open.end());
    }
    return MMSYSERR_NOERROR;
}

void queuedDeliver(QueuedDevice& d) {
    std::unique_lock<std::mutex> guard(d.lock);
    deliverDone(d, guard);
}

uint32_t queuedPosition(QueuedDevice& d, uint32_t* bytes) {
    std::lock_guard<std::mutex> guard(d.lock);
    const uint64_t handed = d.position + playedInFlight(d);
    *bytes = static_cast<uint32_t>(handed > d.layerDelay ? handed - d.layerDelay : 0);
    return MMSYSERR_NOERROR;
}

void queuedPlay(QueuedDevice& d, uint8_t* stream, uint32_t bytes, uint8_t silence) {
    uint32_t filled = 0;
    bool returned = false;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        // Asking again means the layer has taken in the previous buffer: it has been played.
        d.position += d.inFlight;
        filled = playQueue(d, stream, bytes, returned);
        countShortfall(d, filled, bytes);
        d.inFlight = filled;
        d.handedAt = Clock::now();
    }
    std::memset(stream + filled, silence, bytes - filled);
    if (returned) d.wake.notify_one();
}

uint32_t waveOutUnderruns() {
    return underruns.load();
}

void waveOutSetSimulated(bool on) {
    std::lock_guard<std::mutex> registry(simulation.lock);
    simulation.on = on;
}

void waveOutAdvanceSimulated(uint32_t frames) {
    std::lock_guard<std::mutex> registry(simulation.lock);
    for (QueuedDevice* d : simulation.devices) {
        // Whole calls of at most 2^31 bytes keep the byte count in range for any frame size.
        uint64_t bytes = uint64_t{frames} * d->blockAlign;
        for (; bytes > 0x80000000u; bytes -= 0x80000000u) playSimulated(*d, 0x80000000u);
        playSimulated(*d, static_cast<uint32_t>(bytes));
    }
}

}  // namespace platform
