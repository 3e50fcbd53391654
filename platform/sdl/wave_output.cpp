// Wave output over the audio layer. Each device is a software queue (wave_queue.h) whose
// requests come from an audio-layer device's mixing callback (the layer's thread); completions
// run on the queue's own thread, so the owner's work never runs inside the mixing callback.
// Simulated devices have no audio-layer device: waveOutAdvanceSimulated plays their queue.
#include "platform/wave_output.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/wave_queue.h"

namespace platform {

struct WaveDeviceState {
    QueuedDevice* queued = nullptr;
    SDL_AudioDeviceID id = 0;  // 0 for a simulated device
    uint8_t silence = 0;
    uint32_t layerDelay = 0;  // bytes
};

namespace {

// The audio layer's buffer unless the owner asks for another: how far ahead of the speaker each
// mixing call fills, and so how late the layer's threads may be woken on a busy machine before
// the sound runs dry. Recorded through a sound server with two busy processes beside the program
// on two cores, 10 ms dropped out every few seconds and 100 ms did not. It must stay well below
// the intro stream's 320 ms: a sound server starting a stream asks for two buffers at once, and
// at 200 ms that was more than the stream had queued. A whole number of milliseconds keeps
// file-backed test drivers paced at real time.
constexpr uint32_t LAYER_BUFFER_MS = 100;

// What the sound server lists the program's streams as.
constexpr const char* STREAM_NAME = "QUILLMARK";

void SDLCALL mixCallback(void* userdata, Uint8* stream, int length) {
    auto& d = *static_cast<WaveDeviceState*>(userdata);
    queuedPlay(*d.queued, stream, static_cast<uint32_t>(length), d.silence);
}

// The file and null drivers play what they take as they take it; a sound server or a sound card
// keeps about one more buffer of its own (measured on a sound server behind a 100 ms buffer:
// 70 ms in the stream's buffer and 5-30 ms in the sink).
bool playsAtOnce(const char* driver) {
    return driver && (SDL_strcmp(driver, "disk") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// ---- Calls into the audio layer that may never return ----
//
// Opening and closing a device talk to the sound server, and a server that has stopped answering
// (stopped, swapped out, hung) keeps those calls waiting for ever. They run on a thread of their
// own, an errand, and the caller waits for it a bounded time. After one errand has not come back
// in time the layer counts as gone for the rest of the run: devices no longer open, and the
// program carries on silently. A device whose close did not come back is never freed, as the
// layer may still call into it.

constexpr auto LAYER_WAIT = std::chrono::seconds(2);

struct Errand {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;  // the caller stopped waiting; the errand cleans up after itself
    SDL_AudioSpec want{};
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec have{};
    uint32_t layerDelay = 0;
    uint32_t result = MMSYSERR_NOERROR;
};

std::atomic<bool> layerGone{false};

// Runs work(errand) on a thread of its own; false when it did not finish within LAYER_WAIT, and
// then `late` runs after it instead, on the errand's thread.
bool runErrand(const std::shared_ptr<Errand>& errand, void (*work)(Errand&),
               void (*late)(Errand&)) {
    std::thread([errand, work, late] {
        work(*errand);
        {
            std::lock_guard<std::mutex> guard(errand->lock);
            errand->finished = true;
            if (errand->abandoned) late(*errand);
            errand->done.notify_one();
        }
        // The layer keeps per-thread records (its error text) for threads it did not start.
        SDL_TLSCleanup();
    }).detach();
    std::unique_lock<std::mutex> guard(errand->lock);
    if (errand->done.wait_for(guard, LAYER_WAIT, [&] { return errand->finished; })) return true;
    errand->abandoned = true;
    layerGone.store(true);
    return false;
}

void closeLayerDevice(Errand& e) {
    SDL_CloseAudioDevice(e.id);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Gives the device an audio-layer device that calls mixCallback, paused.
uint32_t openLayerDevice(WaveDeviceState& d, const WaveFormat& format, uint32_t bufferMs) {
    if (layerGone.load()) return MMSYSERR_NODRIVER;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // see videoOpen
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, STREAM_NAME);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, STREAM_NAME);
    auto errand = std::make_shared<Errand>();
    SDL_AudioSpec& want = errand->want;
    want.freq = static_cast<int>(format.samplesPerSec);
    want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(format.channels);
    want.samples = static_cast<Uint16>(format.samplesPerSec * bufferMs / 1000);
    want.callback = mixCallback;
    want.userdata = &d;
    const auto open = [](Errand& e) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            e.result = MMSYSERR_NODRIVER;
            return;
        }
        e.id = SDL_OpenAudioDevice(nullptr, 0, &e.want, &e.have, 0);
        if (e.id == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            e.result = MMSYSERR_BADDEVICEID;
            return;
        }
        e.layerDelay = playsAtOnce(SDL_GetCurrentAudioDriver()) ? 0 : e.have.size;
    };
    // Opened too late: nobody took the device, and it was never unpaused.
    const auto late = [](Errand& e) {
        if (e.id) closeLayerDevice(e);
    };
    if (!runErrand(errand, open, late)) return MMSYSERR_NODRIVER;
    if (errand->result != MMSYSERR_NOERROR) return errand->result;
    d.id = errand->id;
    d.silence = errand->have.silence;
    d.layerDelay = errand->layerDelay;
    return MMSYSERR_NOERROR;
}

// Closes the device's audio-layer device; false when the layer did not answer in time.
bool closeLayer(WaveDeviceState& d) {
    auto errand = std::make_shared<Errand>();
    errand->id = d.id;
    return runErrand(errand, closeLayerDevice, [](Errand&) {});
}

}  // namespace

uint32_t waveOutOpen(WaveDevice* device, const WaveFormat* format, WaveCallback callback,
                     uintptr_t instance, uint32_t leadMs) {
    if (!device || !format) return MMSYSERR_INVALPARAM;
    if (!waveFormatSupported(*format)) return WAVERR_BADFORMAT;
    auto* d = new (std::nothrow) WaveDeviceState;
    if (!d) return MMSYSERR_NOMEM;
    const bool simulated = simulationOn();
    if (!simulated) {
        if (uint32_t result = openLayerDevice(*d, *format, leadMs ? leadMs : LAYER_BUFFER_MS)) {
            delete d;
            return result;
        }
    }
    d->queued = queuedOpen(d, *format, callback, instance, simulated);
    if (!d->queued) {
        if (d->id && !closeLayer(*d)) return MMSYSERR_NOMEM;
        delete d;
        return MMSYSERR_NOMEM;
    }
    d->queued->layerDelay = d->layerDelay;
    if (d->id) SDL_PauseAudioDevice(d->id, 0);
    *device = d;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutPause(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->id)
        SDL_PauseAudioDevice(device->id, 1);
    else
        queuedSetPaused(*device->queued, true);
    return MMSYSERR_NOERROR;
}

uint32_t waveOutRestart(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->id)
        SDL_PauseAudioDevice(device->id, 0);
    else
        queuedSetPaused(*device->queued, false);
    return MMSYSERR_NOERROR;
}

uint32_t waveOutClose(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (uint32_t result = queuedClose(*device->queued)) return result;
    // The mixing callback reads the queue until the layer's device is closed; one that did not
    // close in time may still call it, so the device stays.
    if (device->id && !closeLayer(*device)) return MMSYSERR_NOERROR;
    delete device->queued;
    delete device;
    return MMSYSERR_NOERROR;
}

QueuedDevice* queueOf(WaveDevice device) {
    return device->queued;
}

}  // namespace platform
