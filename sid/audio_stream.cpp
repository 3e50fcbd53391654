// The intro's audio stream: the device, the two buffer slots and their refills, and the "Error"
// box for failed buffer calls. Owns the stream record. streamStart, streamResume and streamStop
// run on the main thread; audioDeviceProc and the refills on the wave output's completion thread.
// A refill holds refillLock for its whole run and streamStop disarms the slots under it, so once
// streamStop has disarmed, no refill is running and any that starts later finds its hook empty
// and does nothing: the player's machine is then the main thread's alone.
#include "sid/audio_stream.h"

#include <atomic>
#include <mutex>
#include <new>

#include "platform/video.h"
#include "sid/psid_player.h"

namespace sid {
namespace {

using platform::WaveDevice;
using platform::WaveHeader;
using RefillFn = void (*)(WaveDevice device, WaveHeader* header, uint32_t value);

// What a header's completion calls; the header's user field points to it.
struct RefillHook {
    std::atomic<RefillFn> refill{nullptr};
    std::atomic<uint32_t> value{0};
};

struct BufferSlot {
    int16_t pcm[BUFFER_BYTES / 2] = {};
    WaveHeader* header = nullptr;
};

struct AudioStream {
    WaveDevice device = nullptr;
    BufferSlot a;
    BufferSlot b;
};

AudioStream stream;
std::mutex refillLock;

RefillHook* hookOf(WaveHeader* header) {
    return header ? reinterpret_cast<RefillHook*>(header->user) : nullptr;
}

// The failed call's text in a box titled "Error"; the caller carries on as if it had worked.
void showError(uint32_t result) {
    char text[256] = {};
    platform::waveOutGetErrorText(result, text, sizeof text);
    platform::showMessageBox("Error", text);
}

int32_t audioPause(WaveDevice device) { return platform::waveOutPause(device) == 0 ? 1 : 0; }

int32_t audioRestart(WaveDevice device) { return platform::waveOutRestart(device) == 0 ? 1 : 0; }

int32_t audioNewHeader(WaveHeader** out) {
    *out = nullptr;
    auto* header = new (std::nothrow) WaveHeader{};
    auto* hook = new (std::nothrow) RefillHook;
    if (!header || !hook) {
        delete header;
        delete hook;
        return 4;
    }
    header->user = reinterpret_cast<uintptr_t>(hook);
    *out = header;
    return 0;
}

void audioFreeHeader(WaveHeader*& header) {
    if (!header) return;
    delete hookOf(header);
    delete header;
    header = nullptr;
}

// Without a device the stream is silent and nothing is asked of the wave output: the failures
// would each put up a box, which on a machine without sound would stop the intro at every tune.
int32_t audioPrepare(WaveDevice device, WaveHeader* header, int16_t* data, uint32_t bytes) {
    if (!header) return 4;
    if (!device) return 0;
    header->data = reinterpret_cast<uint8_t*>(data);
    header->bufferLength = bytes;
    header->bytesRecorded = 0;
    header->flags = 0;
    header->loops = 0;
    if (uint32_t r = platform::waveOutPrepareHeader(device, header)) showError(r);
    return 0;
}

int32_t audioUnprepare(WaveDevice device, WaveHeader* header) {
    if (device && header && (header->flags & platform::WHDR_PREPARED))
        if (uint32_t r = platform::waveOutUnprepareHeader(device, header)) showError(r);
    return 0;
}

int32_t audioQueue(WaveDevice device, WaveHeader* header, RefillFn refill, uint32_t value) {
    if (!device) return -2;
    if (RefillHook* hook = hookOf(header)) {
        hook->value = value;
        hook->refill = refill;
    }
    if (uint32_t r = platform::waveOutWrite(device, header)) showError(r);
    return 0;
}

int32_t audioDisarm(WaveHeader* header) {
    if (RefillHook* hook = hookOf(header); hook && hook->refill) {
        hook->refill = nullptr;
        hook->value = 0;
    }
    return 0;
}

int32_t audioClose(WaveDevice device) {
    if (device) {
        platform::waveOutReset(device);
        platform::waveOutClose(device);
    }
    return 0;
}

void audioDeviceProc(WaveDevice device, uint32_t message, uintptr_t, uintptr_t param1,
                     uintptr_t) {
    if (message != platform::WOM_DONE) return;
    auto* header = reinterpret_cast<WaveHeader*>(param1);
    RefillHook* hook = hookOf(header);
    if (!hook) return;
    if (RefillFn refill = hook->refill) refill(device, header, hook->value);
}

void renderBuffer(BufferSlot& slot) {
    for (uint32_t k = 0; k < FRAMES_PER_BUFFER; ++k)
        renderFrame(slot.pcm + k * FRAME_SAMPLES, FRAME_SAMPLES);
}

void refillSlot(BufferSlot& slot, RefillFn self, WaveDevice device, WaveHeader* header,
                uint32_t value) {
    std::lock_guard<std::mutex> guard(refillLock);
    RefillHook* hook = hookOf(header);
    if (!hook || !hook->refill) return;  // the stream was stopped since the completion came
    audioUnprepare(device, header);
    renderBuffer(slot);
    audioPrepare(device, header, slot.pcm, BUFFER_BYTES);
    audioQueue(device, header, self, value);
}

void refillA(WaveDevice device, WaveHeader* header, uint32_t value) {
    refillSlot(stream.a, refillA, device, header, value);
}

void refillB(WaveDevice device, WaveHeader* header, uint32_t value) {
    refillSlot(stream.b, refillB, device, header, value);
}

}  // namespace

int32_t audioOpen(const PcmFormat* format, WaveDevice* device) {
    if (!format || !device) return -2;
    WaveDevice opened = nullptr;
    switch (platform::waveOutOpen(&opened, format, audioDeviceProc, 0)) {
        case platform::MMSYSERR_NOERROR: *device = opened; return 0;
        case platform::MMSYSERR_BADDEVICEID: return 2;
        case platform::MMSYSERR_ALLOCATED: return 1;
        case platform::MMSYSERR_NODRIVER: return 3;
        case platform::MMSYSERR_NOMEM: return 4;
        case platform::WAVERR_BADFORMAT: return 5;
        case platform::WAVERR_SYNC: return 6;
        default: return 0;
    }
}

void streamStart() {
    const PcmFormat format{1, 1, SAMPLE_RATE, SAMPLE_RATE * 2, 2, 16, 0};
    audioOpen(&format, &stream.device);
    // Paused before anything is queued, so no refill can run while the buffers are primed.
    audioPause(stream.device);
    if (audioNewHeader(&stream.a.header) != 0 || audioNewHeader(&stream.b.header) != 0) {
        streamStop();  // no memory for the headers: no stream
        return;
    }
    renderBuffer(stream.a);
    renderBuffer(stream.b);
    audioPrepare(stream.device, stream.a.header, stream.a.pcm, BUFFER_BYTES);
    audioPrepare(stream.device, stream.b.header, stream.b.pcm, BUFFER_BYTES);
    audioQueue(stream.device, stream.a.header, refillA, 0);
    audioQueue(stream.device, stream.b.header, refillB, 0);
}

void streamResume() {
    if (stream.device) audioRestart(stream.device);
}

void streamStop() {
    // Paused first: a stream whose refills are disarmed would otherwise play on into its last
    // buffer and run dry, which the device would count as sound lost.
    if (stream.device) audioPause(stream.device);
    {
        std::lock_guard<std::mutex> guard(refillLock);
        audioDisarm(stream.a.header);
        audioDisarm(stream.b.header);
    }
    // The reset's completions find the hooks empty; closing waits until they are delivered.
    audioClose(stream.device);
    stream.device = nullptr;
    audioFreeHeader(stream.a.header);
    audioFreeHeader(stream.b.header);
}

}  // namespace sid
