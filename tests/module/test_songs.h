// Helpers shared by the module tests: loading a written fixture, and small sample shapes.
#pragma once
#include <memory>
#include <vector>

#include "module/mixer.h"
#include "module/playback.h"
#include "module/xm_loader.h"
#include "tools/xm_file.h"

struct SongDeleter {
    void operator()(XmSong* song) const { XmFreeSong(song); }
};
using SongPtr = std::unique_ptr<XmSong, SongDeleter>;

// Mixes through `path` while it lives, then through the widest path again.
struct MixPathChoice {
    explicit MixPathChoice(XmMixPath path) { XmUseMixPath(path); }
    ~MixPathChoice() { XmUseMixPath(XmMixPathsAvailable().back()); }
    MixPathChoice(const MixPathChoice&) = delete;
    MixPathChoice& operator=(const MixPathChoice&) = delete;
};

inline SongPtr loadBytes(const std::vector<uint8_t>& bytes) {
    return SongPtr(XmLoadSongFromMemory(bytes.data(), static_cast<int32_t>(bytes.size())));
}

inline SongPtr loadSong(const XmFileSong& song) { return loadBytes(xmWrite(song)); }

// One period of a square wave of `length` 8-bit samples at +-amplitude.
inline std::vector<int> squareWave(int length, int amplitude) {
    std::vector<int> v(length);
    for (int i = 0; i < length; ++i) v[i] = i < length / 2 ? amplitude : -amplitude;
    return v;
}

// A song with `channels` channels, one pattern of `rows` rows and one looping 8-bit instrument.
inline XmFileSong oneInstrumentSong(int channels = 4, int rows = 64) {
    XmFileSong s;
    s.channels = channels;
    s.patterns.push_back(xmPattern(channels, rows));
    XmFileSample sample;
    sample.values = squareWave(32, 100);
    sample.loopBits = 1;
    sample.loopStart = 0;
    sample.loopLength = 32;
    s.instruments.push_back(xmInstrument(sample));
    return s;
}

// A loaded song put at its start, with its engine tables fresh.
struct Rig {
    SongPtr song;
    XmChannel& channel(int c = 0) { return XmChannels()[c]; }
    MixVoice& voice(int c = 0) { return *XmChannels()[c].voice; }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) XmTick(song.get());
    }
};

inline Rig startSong(const XmFileSong& t) {
    Rig r{loadSong(t)};
    if (r.song) {
        XmResetVoices();
        XmResetPlayback(r.song.get());
    }
    return r;
}

// A one-channel song playing the given cells on rows 0, 1, ... at the given speed.
inline XmFileSong rowsSong(const std::vector<XmFileCell>& rows, int speed = 6, int flags = 1) {
    XmFileSong t = oneInstrumentSong(1, static_cast<int>(rows.size()));
    t.speed = speed;
    t.flags = flags;
    for (size_t r = 0; r < rows.size(); ++r) xmCell(t.patterns[0], 1, static_cast<int>(r), 0) = rows[r];
    return t;
}
