// Wave output over the audio layer. Each device is a software queue (wave_queue.h) whose
// requests come from an audio-layer device's mixing callback (the layer's thread); completions
// run on the queue's own thread, so the owner's work never runs inside the mixing callback.
// Simulated devices have no audio-layer device: waveOutAdvanceSimulated plays their queue.
#include "platform/wave_output.h"

#include <SDL.h>

#include <cstdio>
#include <new>

#include "platform/wave_queue.h"

namespace platform {

struct WaveDeviceState {
    QueuedDevice* queued = nullptr;
    SDL_AudioDeviceID id = 0;  // 0 for a simulated device
    uint8_t silence = 0;
};

namespace {

void SDLCALL mixCallback(void* userdata, Uint8* stream, int length) {
    auto& d = *static_cast<WaveDeviceState*>(userdata);
    queuedPlay(*d.queued, stream, static_cast<uint32_t>(length), d.silence);
}

// Gives the device an audio-layer device that calls mixCallback, paused.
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
    if (!waveFormatSupported(*format)) return WAVERR_BADFORMAT;
    auto* d = new (std::nothrow) WaveDeviceState;
    if (!d) return MMSYSERR_NOMEM;
    const bool simulated = simulationOn();
    if (!simulated) {
        if (uint32_t result = openLayerDevice(*d, *format)) {
            delete d;
            return result;
        }
    }
    d->queued = queuedOpen(d, *format, callback, instance, simulated);
    if (!d->queued) {
        if (d->id) {
            SDL_CloseAudioDevice(d->id);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        delete d;
        return MMSYSERR_NOMEM;
    }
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

uint32_t waveOutPrepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || (!header->data && header->bufferLength)) return MMSYSERR_INVALPARAM;
    return queuedPrepare(*device->queued, header);
}

uint32_t waveOutUnprepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    return queuedUnprepare(*device->queued, header);
}

uint32_t waveOutWrite(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    return queuedWrite(*device->queued, header);
}

uint32_t waveOutReset(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    return queuedReset(*device->queued);
}

uint32_t waveOutClose(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (uint32_t result = queuedClose(*device->queued)) return result;
    // The mixing callback reads the queue until the layer's device is closed.
    if (device->id) {
        SDL_CloseAudioDevice(device->id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    delete device->queued;
    delete device;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutGetPosition(WaveDevice device, uint32_t* bytes) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!bytes) return MMSYSERR_INVALPARAM;
    return queuedPosition(*device->queued, bytes);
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
