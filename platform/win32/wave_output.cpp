// Wave output over the system's waveform audio. A device is a system device: each header the
// owner prepares gets a system header of its own, and completions come back through the system's
// callback function, on the system's thread, where the owner's function is called straight away
// (it may queue again from there). A device opened without a function gets no callback, and its
// headers' flags are read back from the system's after each call instead. Simulated devices are
// software queues (wave_queue.h). The device's lock guards its list of system headers and is
// never held across a system call, which may deliver completions before it returns.
#include "platform/wave_output.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/wave_queue.h"

// After the platform's own headers: the system's define the same names as macros, with the same
// values, and a macro for waveOutGetErrorText that would rename ours.
#include <windows.h>

#include <mmsystem.h>
#undef waveOutGetErrorText

namespace platform {

namespace {

struct SystemHeader {
    WaveHeader* owner = nullptr;
    WAVEHDR system{};
};

}  // namespace

struct WaveDeviceState {
    QueuedDevice* queued = nullptr;  // simulated devices only
    HWAVEOUT handle = nullptr;
    WaveCallback callback = nullptr;
    uintptr_t instance = 0;
    std::mutex lock;
    // One per header ever prepared, kept until close: a refill prepares the same one again.
    std::vector<std::unique_ptr<SystemHeader>> headers;
    std::atomic<int> pending{0};  // with a callback: written, completion not yet delivered
};

namespace {

// How long close waits for completions a reset has started but not yet delivered.
constexpr int CLOSE_WAIT_MS = 1000;

SystemHeader* find(WaveDeviceState& d, const WaveHeader* header) {
    std::lock_guard<std::mutex> guard(d.lock);
    for (auto& h : d.headers)
        if (h->owner == header) return h.get();
    return nullptr;
}

void CALLBACK deviceProc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR) {
    if (message != WOM_DONE) return;
    auto& d = *reinterpret_cast<WaveDeviceState*>(instance);
    auto* system = reinterpret_cast<WAVEHDR*>(param1);
    auto* header = reinterpret_cast<WaveHeader*>(system->dwUser);
    header->flags = system->dwFlags;
    d.callback(&d, WOM_DONE, d.instance, reinterpret_cast<uintptr_t>(header), 0);
    // Last: once nothing is pending, close may free the record.
    d.pending.fetch_sub(1);
}

// The headers of a device without a callback learn their state from the system's copies. Only
// prepared ones: the owner of an unprepared header may have let it go.
void readBackFlags(WaveDeviceState& d) {
    std::lock_guard<std::mutex> guard(d.lock);
    for (auto& h : d.headers)
        if (h->system.dwFlags & WHDR_PREPARED) h->owner->flags = h->system.dwFlags;
}

uint32_t openSystemDevice(WaveDeviceState& d, const WaveFormat& format) {
    WAVEFORMATEX wf{};
    wf.wFormatTag = format.formatTag;
    wf.nChannels = format.channels;
    wf.nSamplesPerSec = format.samplesPerSec;
    wf.nAvgBytesPerSec = format.avgBytesPerSec;
    wf.nBlockAlign = format.blockAlign;
    wf.wBitsPerSample = format.bitsPerSample;
    wf.cbSize = 0;
    if (d.callback)
        return ::waveOutOpen(&d.handle, WAVE_MAPPER, &wf, reinterpret_cast<DWORD_PTR>(deviceProc),
                             reinterpret_cast<DWORD_PTR>(&d), CALLBACK_FUNCTION);
    return ::waveOutOpen(&d.handle, WAVE_MAPPER, &wf, 0, 0, CALLBACK_NULL);
}

}  // namespace

uint32_t waveOutOpen(WaveDevice* device, const WaveFormat* format, WaveCallback callback,
                     uintptr_t instance, uint32_t /*leadMs*/) {
    if (!device || !format) return MMSYSERR_INVALPARAM;
    if (!waveFormatSupported(*format)) return WAVERR_BADFORMAT;
    auto* d = new (std::nothrow) WaveDeviceState;
    if (!d) return MMSYSERR_NOMEM;
    d->callback = callback;
    d->instance = instance;
    if (simulationOn()) {
        d->queued = queuedOpen(d, *format, callback, instance, true);
        if (!d->queued) {
            delete d;
            return MMSYSERR_NOMEM;
        }
    } else if (uint32_t result = openSystemDevice(*d, *format)) {
        delete d;
        return result;
    }
    *device = d;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutPause(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->queued) {
        queuedSetPaused(*device->queued, true);
        return MMSYSERR_NOERROR;
    }
    return ::waveOutPause(device->handle);
}

uint32_t waveOutRestart(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->queued) {
        queuedSetPaused(*device->queued, false);
        return MMSYSERR_NOERROR;
    }
    return ::waveOutRestart(device->handle);
}

uint32_t waveOutPrepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || (!header->data && header->bufferLength)) return MMSYSERR_INVALPARAM;
    if (device->queued) return queuedPrepare(*device->queued, header);
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    SystemHeader* h = find(*device, header);
    if (!h) {
        auto added = std::unique_ptr<SystemHeader>(new (std::nothrow) SystemHeader);
        if (!added) return MMSYSERR_NOMEM;
        added->owner = header;
        h = added.get();
        std::lock_guard<std::mutex> guard(device->lock);
        device->headers.push_back(std::move(added));
    }
    WAVEHDR& s = h->system;
    s = WAVEHDR{};
    s.lpData = reinterpret_cast<LPSTR>(header->data);
    s.dwBufferLength = header->bufferLength;
    s.dwUser = reinterpret_cast<DWORD_PTR>(header);
    s.dwFlags = header->flags & (WHDR_BEGINLOOP | WHDR_ENDLOOP);
    s.dwLoops = header->loops;
    const uint32_t result = ::waveOutPrepareHeader(device->handle, &s, sizeof s);
    header->flags = (header->flags & ~WHDR_PREPARED) | (s.dwFlags & WHDR_PREPARED);
    return result;
}

uint32_t waveOutUnprepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    if (device->queued) return queuedUnprepare(*device->queued, header);
    SystemHeader* h = find(*device, header);
    if (!h) {
        header->flags &= ~WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    const uint32_t result = ::waveOutUnprepareHeader(device->handle, &h->system, sizeof h->system);
    if (result == MMSYSERR_NOERROR) header->flags &= ~WHDR_PREPARED;
    return result;
}

uint32_t waveOutWrite(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    if (device->queued) return queuedWrite(*device->queued, header);
    SystemHeader* h = find(*device, header);
    if (!h || !(header->flags & WHDR_PREPARED)) return WAVERR_UNPREPARED;
    if (header->flags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Marked queued before the system has it: its completion may come before the call returns.
    header->flags = (header->flags & ~WHDR_DONE) | WHDR_INQUEUE;
    if (device->callback) device->pending.fetch_add(1);
    const uint32_t result = ::waveOutWrite(device->handle, &h->system, sizeof h->system);
    if (result != MMSYSERR_NOERROR) {
        if (device->callback) device->pending.fetch_sub(1);
        header->flags &= ~WHDR_INQUEUE;
    }
    return result;
}

uint32_t waveOutReset(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->queued) return queuedReset(*device->queued);
    const uint32_t result = ::waveOutReset(device->handle);
    if (!device->callback) readBackFlags(*device);
    return result;
}

uint32_t waveOutClose(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->queued) {
        if (uint32_t result = queuedClose(*device->queued)) return result;
        delete device->queued;
        delete device;
        return MMSYSERR_NOERROR;
    }
    // No completion may reach the device's record after it is gone.
    for (int waited = 0; device->pending.load() > 0 && waited < CLOSE_WAIT_MS; ++waited) Sleep(1);
    if (device->pending.load() > 0) return WAVERR_STILLPLAYING;
    if (uint32_t result = ::waveOutClose(device->handle)) return result;
    delete device;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutGetPosition(WaveDevice device, uint32_t* bytes) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!bytes) return MMSYSERR_INVALPARAM;
    if (device->queued) return queuedPosition(*device->queued, bytes);
    MMTIME time{};
    time.wType = TIME_BYTES;
    if (uint32_t result = ::waveOutGetPosition(device->handle, &time, sizeof time)) return result;
    // A driver that cannot count bytes answers in its own unit; only bytes are passed on.
    if (time.wType != TIME_BYTES) return MMSYSERR_ERROR;
    *bytes = time.u.cb;
    return MMSYSERR_NOERROR;
}

void waveOutGetErrorText(uint32_t result, char* text, uint32_t size) {
    if (!text || size == 0) return;
    text[0] = 0;
    if (::waveOutGetErrorTextA(result, text, size) != MMSYSERR_NOERROR)
        lstrcpynA(text, "An unknown error occurred in the wave output.", static_cast<int>(size));
}

}  // namespace platform
