// Wave output over Web Audio. Each device is a software queue (wave_queue.h) with a script node of
// the page's audio context that asks it for sound; the page has one thread, so the node's requests,
// the completions (delivered once a frame by runFrameTasks) and the owner's calls all run on it,
// one after another. The audio context is the page's, started by the reader's click or key.
#include "platform/wave_output.h"

#include <emscripten.h>

#include <algorithm>
#include <new>
#include <vector>

#include "platform/wave_queue.h"
#include "platform/web/frame_tasks.h"

namespace platform {

struct WaveDeviceState {
    QueuedDevice* queued = nullptr;
    int node = 0;  // the page's number for the device's script node; 0 for a simulated device
    bool paused = false;
    uint32_t channels = 0;
    uint32_t bits = 0;
    std::vector<uint8_t> pcm;  // one request's bytes in the device's format
    std::vector<float> left;   // the same as the node's two channels
    std::vector<float> right;
};

namespace {

// Frames per request of a script node: 93 ms at 44100 Hz. Shorter requests come too fast for a
// main thread that is also drawing; the sound queues hold a few hundred milliseconds.
constexpr uint32_t NODE_FRAMES = 4096;

struct WaveOutput {
    std::vector<WaveDeviceState*> devices;  // open devices with a node
    void (*frameTask)() = nullptr;
};
WaveOutput output;

// A script node on the page's audio context that plays the device's float buffers; its number,
// 0 without an audio context, -1 when the context plays at another rate.
EM_JS(int, pageOpenNode, (WaveDeviceState* device, int rate, int frames, float* left,
                          float* right, int channels), {
    var context = Module.audioContext;
    if (!context) return 0;
    if (context.sampleRate != rate) return -1;
    Module.soundNodes = Module.soundNodes || [];
    var number = Module.soundNodes.length + 1;
    var node = context.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
        var took = Module._quillmarkWavePull(device);
        var l = HEAPF32.subarray(left >> 2, (left >> 2) + frames);
        var r = HEAPF32.subarray(right >> 2, (right >> 2) + frames);
        e.outputBuffer.getChannelData(0).set(l);
        e.outputBuffer.getChannelData(1).set(r);
        if (Module.soundTap && took) Module.soundTap(number, l, r, channels, took);
    };
    node.connect(context.destination);
    Module.soundNodes.push(node);
    return number;
});

EM_JS(void, pageCloseNode, (int number), {
    var node = Module.soundNodes[number - 1];
    node.onaudioprocess = null;
    node.disconnect();
});

void silence(WaveDeviceState& d) {
    std::fill(d.left.begin(), d.left.end(), 0.0f);
    std::fill(d.right.begin(), d.right.end(), 0.0f);
}

// The device's bytes as the node's samples: 8-bit values are unsigned around 128, a mono
// device's one channel goes to both.
void toFloats(WaveDeviceState& d) {
    const uint32_t step = d.channels * d.bits / 8;
    for (uint32_t k = 0; k < NODE_FRAMES; ++k) {
        const uint8_t* frame = d.pcm.data() + k * step;
        float values[2];
        for (uint32_t c = 0; c < d.channels; ++c) {
            values[c] = d.bits == 8 ? (frame[c] - 128) / 128.0f
                                    : static_cast<int16_t>(frame[2 * c] | frame[2 * c + 1] << 8) /
                                          32768.0f;
        }
        d.left[k] = values[0];
        d.right[k] = values[d.channels - 1];
    }
}

}  // namespace

// A node's request: the next NODE_FRAMES frames of the queue into the device's float buffers, as
// far as it goes, then silence. Returns the frames that were sound of the device (all of them
// unless it is paused: a paused device is not asked for any).
extern "C" EMSCRIPTEN_KEEPALIVE uint32_t quillmarkWavePull(WaveDeviceState* d) {
    if (d->paused) {
        silence(*d);
        return 0;
    }
    queuedPlay(*d->queued, d->pcm.data(), static_cast<uint32_t>(d->pcm.size()),
               d->bits == 8 ? 128 : 0);
    toFloats(*d);
    return NODE_FRAMES;
}

void setFrameTask(void (*task)()) { output.frameTask = task; }

void runFrameTasks() {
    // A completion may close its own device: walk a copy.
    const std::vector<WaveDeviceState*> open = output.devices;
    for (WaveDeviceState* d : open)
        if (std::find(output.devices.begin(), output.devices.end(), d) != output.devices.end())
            queuedDeliver(*d->queued);
    if (output.frameTask) output.frameTask();
}

uint32_t waveOutOpen(WaveDevice* device, const WaveFormat* format, WaveCallback callback,
                     uintptr_t instance, uint32_t) {
    if (!device || !format) return MMSYSERR_INVALPARAM;
    if (!waveFormatSupported(*format)) return WAVERR_BADFORMAT;
    auto* d = new (std::nothrow) WaveDeviceState;
    if (!d) return MMSYSERR_NOMEM;
    d->channels = format->channels;
    d->bits = format->bitsPerSample;
    const bool simulated = simulationOn();
    if (!simulated) {
        d->pcm.resize(NODE_FRAMES * format->blockAlign);
        d->left.resize(NODE_FRAMES);
        d->right.resize(NODE_FRAMES);
        d->node = pageOpenNode(d, static_cast<int>(format->samplesPerSec), NODE_FRAMES,
                               d->left.data(), d->right.data(), format->channels);
        if (d->node <= 0) {
            const uint32_t result = d->node == 0 ? MMSYSERR_NODRIVER : WAVERR_BADFORMAT;
            delete d;
            return result;
        }
    }
    d->queued = queuedOpen(d, *format, callback, instance, simulated, false);
    if (!d->queued) {
        if (d->node) pageCloseNode(d->node);
        delete d;
        return MMSYSERR_NOMEM;
    }
    // The node plays what a request took while the next one is made.
    d->queued->layerDelay = d->node ? NODE_FRAMES * format->blockAlign : 0;
    if (d->node) output.devices.push_back(d);
    *device = d;
    return MMSYSERR_NOERROR;
}

uint32_t waveOutPause(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->node)
        device->paused = true;
    else
        queuedSetPaused(*device->queued, true);
    return MMSYSERR_NOERROR;
}

uint32_t waveOutRestart(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (device->node)
        device->paused = false;
    else
        queuedSetPaused(*device->queued, false);
    return MMSYSERR_NOERROR;
}

uint32_t waveOutClose(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (uint32_t result = queuedClose(*device->queued)) return result;
    if (device->node) {
        pageCloseNode(device->node);
        auto& open = output.devices;
        open.erase(std::remove(open.begin(), open.end(), device), open.end());
    }
    delete device->queued;
    delete device;
    return MMSYSERR_NOERROR;
}

QueuedDevice* queueOf(WaveDevice device) {
    return device->queued;
}

}  // namespace platform
