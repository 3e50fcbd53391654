// Wave output: a PCM device that plays caller-owned buffers ("headers") in queue order, over the
// system's audio layer, or simulated devices that play only when told (offline tools, tests).
// Threads: any thread may call these (each device has its own lock), except that waveOutClose
// must not be called from a completion function. Completion functions run one at a time and in
// queue order on a thread of the layer's: the device's own completion thread (simulated devices,
// and the Linux backend, never inside its audio layer's mixing callback) or the system's callback
// thread (Windows). They may queue headers again.
#pragma once
#include <cstdint>

namespace platform {

// Result codes, with the values the audio code has always used.
constexpr uint32_t MMSYSERR_NOERROR = 0;
constexpr uint32_t MMSYSERR_ERROR = 1;
constexpr uint32_t MMSYSERR_BADDEVICEID = 2;
constexpr uint32_t MMSYSERR_ALLOCATED = 4;
constexpr uint32_t MMSYSERR_INVALHANDLE = 5;
constexpr uint32_t MMSYSERR_NODRIVER = 6;
constexpr uint32_t MMSYSERR_NOMEM = 7;
constexpr uint32_t MMSYSERR_INVALPARAM = 11;
constexpr uint32_t WAVERR_BADFORMAT = 32;
constexpr uint32_t WAVERR_STILLPLAYING = 33;
constexpr uint32_t WAVERR_UNPREPARED = 34;
constexpr uint32_t WAVERR_SYNC = 35;

// Header flags.
constexpr uint32_t WHDR_DONE = 0x01;
constexpr uint32_t WHDR_PREPARED = 0x02;
constexpr uint32_t WHDR_BEGINLOOP = 0x04;  // first header of a loop; its loops field counts plays
constexpr uint32_t WHDR_ENDLOOP = 0x08;    // last header of a loop (may be the first one too)
constexpr uint32_t WHDR_INQUEUE = 0x10;

// Messages to the completion function.
constexpr uint32_t WOM_DONE = 0x3BD;  // param1 is the finished header

// Linear PCM, 8-bit unsigned or 16-bit signed little-endian, 1 or 2 channels.
constexpr uint16_t WAVE_FORMAT_PCM = 1;
struct WaveFormat {
    uint16_t formatTag = 0;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

struct WaveHeader {
    uint8_t* data = nullptr;
    uint32_t bufferLength = 0;  // bytes
    uint32_t bytesRecorded = 0;
    uintptr_t user = 0;  // the owner's
    uint32_t flags = 0;
    uint32_t loops = 0;
};

struct WaveDeviceState;
using WaveDevice = WaveDeviceState*;
using WaveCallback = void (*)(WaveDevice device, uint32_t message, uintptr_t instance,
                              uintptr_t param1, uintptr_t param2);

// Opens the default output in the format; callback may be null. The device starts playing (not
// paused); with nothing queued it plays silence. Returns MMSYSERR_NOERROR with *device set, or
// WAVERR_BADFORMAT, MMSYSERR_NODRIVER (no audio layer), MMSYSERR_BADDEVICEID (no device) or
// MMSYSERR_INVALPARAM, leaving *device untouched.
// leadMs is how far ahead of the speaker an audio layer with a buffer of its own may fill: an
// owner that keeps much more than that queued asks for more room for late wakes on a busy
// machine; 0 keeps the layer's default, which suits an owner with a short queue. The Windows
// layer plays the owner's buffers themselves and has none to size.
uint32_t waveOutOpen(WaveDevice* device, const WaveFormat* format, WaveCallback callback,
                     uintptr_t instance, uint32_t leadMs = 0);

// Stop and resume the playing of the queue where it stands.
uint32_t waveOutPause(WaveDevice device);
uint32_t waveOutRestart(WaveDevice device);

// Marks a header usable for writing; unpreparing a queued header gives WAVERR_STILLPLAYING.
uint32_t waveOutPrepareHeader(WaveDevice device, WaveHeader* header);
uint32_t waveOutUnprepareHeader(WaveDevice device, WaveHeader* header);

// Queues a prepared header (WAVERR_UNPREPARED otherwise). Its data must stay valid until its
// completion; a loop's headers are returned together once the loop has played out.
uint32_t waveOutWrite(WaveDevice device, WaveHeader* header);

// Stops playing and returns every queued header as done (to the completion function, in queue
// order); the position goes back to 0. The pause state is kept.
uint32_t waveOutReset(WaveDevice device);

// Closes the device after delivering every pending completion; WAVERR_STILLPLAYING while headers
// are still queued. The handle is invalid afterwards.
uint32_t waveOutClose(WaveDevice device);

// Bytes played since open or the last reset: what has been heard, not what has been handed to the
// audio layer (its own buffer is accounted for). Wraps to 0 after 2^32 bytes.
uint32_t waveOutGetPosition(WaveDevice device, uint32_t* bytes);

// Times since the program started that a device's queue, once sound had flowed, could not fill
// what the audio layer asked for, so that sound was missing (after a reset, nothing counts until
// sound flows again). Counted for simulated devices and the Linux backend; the Windows system
// devices report none.
uint32_t waveOutUnderruns();

// While on, waveOutOpen opens simulated devices, which touch no audio layer and never fail for
// want of one; devices already open keep their kind. Off at start.
void waveOutSetSimulated(bool on);

// Plays `frames` frames on every open simulated device that is not paused, on the caller's thread,
// as the audio layer would: queue, loops, position (advanced at once) and completions.
void waveOutAdvanceSimulated(uint32_t frames);

// A one-line description of a result code, cut to fit size bytes with its terminator.
void waveOutGetErrorText(uint32_t result, char* text, uint32_t size);

}  // namespace platform
