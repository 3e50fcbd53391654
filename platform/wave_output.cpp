// Wave output over the audio layer. Each device owns an audio-layer device whose mixing callback
// (the layer's thread) copies queued headers into the output and moves finished ones to a done
// list, and a completion thread that hands the done list to the owner's function in order, so
// that the owner's work never runs inside the mixing callback. The device's lock guards the
// queue, the done list and the position; it is never held while the owner's function runs.
// Simulated devices have no audio-layer device: waveOutAdvanceSimulated plays them on the caller's
// thread through the same queue code, and the registry of open ones has its own lock.
#include "platform/wave_output.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace platform {

using Clock = std::chrono::steady_clock;

struct WaveDeviceState {
    SDL_AudioDeviceID id = 0;  // 0 for a simulated device
    bool simulated = false;
    WaveCallback callback = nullptr;
    uintptr_t instance = 0;
    uint8_t silence = 0;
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
    // Position accounting. The layer keeps one buffer of its own between the mixing callback and
    // the speaker: what a callback copies is heard only after it, while the layer plays that
    // buffer, and the layer asks for the next buffer once it has taken the previous one in. So the
    // bytes of a callback become `position` at the next callback, and in between the position
    // runs on with the clock from the moment they were handed over, never past them. Buffering
    // further down (a sound server's own) is not seen here. Simulated devices play at once.
    uint32_t position = 0;  // bytes played for certain; wraps after 2^32
    uint32_t inFlight = 0;  // header bytes of the last callback, playing now
    Clock::time_point handedAt{};
    bool paused = false;  // simulated devices only: real ones are paused in the layer
    bool closing = false;
    std::thread completions;
};

namespace {

// Open simulated devices, played by waveOutAdvanceSimulated; its lock is taken before a device's.
struct Simulation {
    std::mutex lock;
    bool on = false;
    std::vector<WaveDeviceState*> devices;
};
Simulation simulation;

// Moves past the header just played. Headers are returned once nothing behind them can be played
// again, that is outside a loop; returns true when some were.
bool finishHeader(WaveDeviceState& d) {
    WaveHeader* h = d.queue[d.current];
    if ((h->flags & WHDR_ENDLOOP) && d.inLoop) {
        // A loop that plays nothing would spin inside the callback: it plays once.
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
uint32_t playQueue(WaveDeviceState& d, uint8_t* stream, uint32_t wanted, bool& returned) {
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

void SDLCALL mixCallback(void* userdata, Uint8* stream, int length) {
    auto& d = *static_cast<WaveDeviceState*>(userdata);
    const auto wanted = static_cast<uint32_t>(length);
    uint32_t filled = 0;
    bool returned = false;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        // Asking again means the layer has taken in the previous buffer: it has been played.
        d.position += d.inFlight;
        filled = playQueue(d, stream, wanted, returned);
        d.inFlight = filled;
        d.handedAt = Clock::now();
    }
    std::memset(stream + filled, d.silence, wanted - filled);
    if (returned) d.wake.notify_one();
}

// Plays `bytes` of a simulated device the way the layer would call mixCallback, minus the
// layer's buffer: what is copied counts as played at once.
void playSimulated(WaveDeviceState& d, uint32_t bytes) {
    uint8_t scratch[16384];
    bool returned = false;
    {
        std::lock_guard<std::mutex> guard(d.lock);
        if (d.paused) return;
        while (bytes > 0) {
            const uint32_t wanted = std::min<uint32_t>(bytes, sizeof scratch);
            d.position += playQueue(d, scratch, wanted, returned);
            bytes -= wanted;
        }
    }
    if (returned) d.wake.notify_one();
}

// The bytes the clock says have played of those handed over at the last callback.
uint32_t playedInFlight(const WaveDeviceState& d) {
    if (d.inFlight == 0) return 0;
    const double seconds = std::chrono::duration<double>(Clock::now() - d.handedAt).count();
    const double estimate = seconds * d.bytesPerSecond;
    if (estimate >= d.inFlight) return d.inFlight;
    const auto bytes = static_cast<uint32_t>(estimate);
    return bytes - bytes % d.blockAlign;
}

// The completion thread: delivers returned headers one by one until the device closes.
void deliverCompletions(WaveDeviceState* d) {
    std::unique_lock<std::mutex> guard(d->lock);
    for (;;) {
        d->wake.wait(guard, [d] { return !d->done.empty() || d->closing; });
        if (d->done.empty()) return;
        WaveHeader* h = d->done.front();
        d->done.pop_front();
        h->flags = (h->flags & ~WHDR_INQUEUE) | WHDR_DONE;
        guard.unlock();
        if (d->callback)
            d->callback(d, WOM_DONE, d->instance, reinterpret_cast<uintptr_t>(h), 0);
        guard.lock();
    }
}

bool formatSupported(const WaveFormat& f) {
    return f.formatTag == WAVE_FORMAT_PCM && (f.channels == 1 || f.channels == 2) &&
           (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.blockAlign == f.channels * f.bitsPerSample / 8 && f.samplesPerSec >= 1000 &&
           f.samplesPerSec <= 192000 && f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

// Gives the device an audio-layer device that calls mixCallback; false when none opens.
uint32_t openLayerDevice(WaveDeviceState& d, const WaveFormat& format) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // see videoOpen
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MMSYSERR_NODRIVER;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    // 10 ms per mixing call: fine-grained positions, and a whole number of milliseconds, which
    // keeps file-backed test drivers paced at real time.
    want.samples = static_cast<Uint16>(format.samplesPerSec / 100);
    want.callback = mixCallback;
    want.userdata = &d;
    SDL_AudioSpec have{};
    d.id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (d.id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MMSYSERR_BADDEVICEID;
    }
    d.silence = have.silence;
    return MMSYSERR_NOERROR;
}

}  // namespace

uint32_t waveOutOpen(WaveDevice* device, const WaveFormat* format, WaveCallback callback,
                     uintptr_t instance) {
    if (!device || !format) return MMSYSERR_INVALPARAM;
    if (!formatSupported(*format)) return WAVERR_BADFORMAT;
    auto* d = new (std::nothrow) WaveDeviceState;
    if (!d) return MMSYSERR_NOMEM;
    d->callback = callback;
    d->instance = instance;
    d->blockAlign = format->blockAlign;
    d->bytesPerSecond = format->avgBytesPerSec;
    d->silence = format->bitsPerSample == 8 ? 0x80 : 0;
    {
        std::lock_guard<std::mutex> registry(simulation.lock);
        d->simulated = simulation.on;
    }
    if (!d->simulated) {
        if (uint32_t result = openLayerDevice(*d, *format)) {
            delete d;
            return result;
        }
    }
    d->completions = std::thread(deliverCompletions, d);
    if (d->simulated) {
        std::lock_guard<std::mutex> registry(simulation.lock);
        simulation.devices.push_back(d);
    } else {
        SDL_PauseAudioDevice(d->id, 0);
    }
    *device = d;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutPause(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->simulated) {
        std::lock_guard<std::mutex> guard(device->lock);
        device->paused = true;
    } else {
        SDL_PauseAudioDevice(device->id, 1);
    }
    return MMSYSERR_NOERROR;
}

uint32_t waveOutRestart(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->simulated) {
        std::lock_guard<std::mutex> guard(device->lock);
        device->paused = false;
    } else {
        SDL_PauseAudioDevice(device->id, 0);
    }
    return MMSYSERR_NOERROR;
}

uint32_t waveOutPrepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || (!header->data && header->bufferLength)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(device->lock);
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutUnprepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(device->lock);
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutWrite(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(device->lock);
    if (!(header->flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
    device->queue.push_back(header);
    return MMSYSERR_NOERROR;
}

uint32_t waveOutReset(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(device->lock);
        while (!device->queue.empty()) {
            device->done.push_back(device->queue.front());
            device->queue.pop_front();
        }
        device->current = 0;
        device->offset = 0;
        device->inLoop = false;
        device->position = 0;
        device->inFlight = 0;
    }
    device->wake.notify_one();
    return MMSYSERR_NOERROR;
}

uint32_t waveOutClose(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    {
        std::lock_guard<std::mutex> guard(device->lock);
        if (!device->queue.empty()) return WAVERR_STILLPLAYING;
        device->closing = true;
    }
    device->wake.notify_one();
    device->completions.join();
    if (device->simulated) {
        std::lock_guard<std::mutex> registry(simulation.lock);
        auto& open = simulation.devices;
        open.erase(std::remove(open.begin(), open.end(), device), open.end());
    } else {
        SDL_CloseAudioDevice(device->id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete device;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutGetPosition(WaveDevice device, uint32_t* bytes) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!bytes) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> guard(device->lock);
    *bytes = device->position + playedInFlight(*device);
    return MMSYSERR_NOERROR;
}

void waveOutSetSimulated(bool on) {
    std::lock_guard<std::mutex> registry(simulation.lock);
    simulation.on = on;
}

void waveOutAdvanceSimulated(uint32_t frames) {
    std::lock_guard<std::mutex> registry(simulation.lock);
    for (WaveDeviceState* d : simulation.devices) {
        // Whole calls of at most 2^31 bytes keep the byte count in range for any frame size.
        uint64_t bytes = uint64_t{frames} * d->blockAlign;
        for (; bytes > 0x80000000u; bytes -= 0x80000000u) playSimulated(*d, 0x80000000u);
        playSimulated(*d, static_cast<uint32_t>(bytes));
    }
}

void waveOutGetErrorText(uint32_t result, char* text, uint32_t size) {
    if (!text || size == 0) return;
    const char* message = "An unknown error occurred in the wave output.";
    switch (result) {
        case MMSYSERR_NOERROR: message = "The command completed successfully."; break;
        case MMSYSERR_ERROR: message = "An unspecified error occurred."; break;
        case MMSYSERR_BADDEVICEID: message = "No audio output device could be opened."; break;
        case MMSYSERR_INVALHANDLE: message = "The wave output device is not open."; break;
        case MMSYSERR_NODRIVER: message = "There is no audio driver."; break;
        case MMSYSERR_NOMEM: message = "There is not enough memory for the wave output."; break;
        case MMSYSERR_INVALPARAM: message = "An invalid parameter was passed."; break;
        case WAVERR_BADFORMAT: message = "The wave format is not supported."; break;
        case WAVERR_STILLPLAYING: message = "The buffer is still queued for playing."; break;
        case WAVERR_UNPREPARED: message = "The buffer has not been prepared."; break;
        default: break;
    }
    std::snprintf(text, size, "%s", message);
}

}  // namespace platform
