// The wave output calls that only hand a header or a question to a device's software queue
// (wave_queue.h): the same for every backend that keeps one, the audio layer's and the page's.
// Each of those backends says where its device keeps the queue (queueOf).
#include <cstdio>

#include "platform/wave_output.h"
#include "platform/wave_queue.h"

namespace platform {

uint32_t waveOutPrepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header || (!header->data && header->bufferLength)) return MMSYSERR_INVALPARAM;
    return queuedPrepare(*queueOf(device), header);
}

uint32_t waveOutUnprepareHeader(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    return queuedUnprepare(*queueOf(device), header);
}

uint32_t waveOutWrite(WaveDevice device, WaveHeader* header) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!header) return MMSYSERR_INVALPARAM;
    return queuedWrite(*queueOf(device), header);
}

uint32_t waveOutReset(WaveDevice device) {
    if (!device) return MMSYSERR_INVALHANDLE;
    return queuedReset(*queueOf(device));
}

uint32_t waveOutGetPosition(WaveDevice device, uint32_t* bytes) {
    if (!device) return MMSYSERR_INVALHANDLE;
    if (!bytes) return MMSYSERR_INVALPARAM;
    return queuedPosition(*queueOf(device), bytes);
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
