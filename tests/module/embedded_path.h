// Helpers of the playback tests over the embedded songs: loading one, the song position after
// each block mixed offline from its start, and comparing and printing position records.
#pragma once
#include <ostream>
#include <vector>

#include "assets/songs/embedded_songs.h"
#include "module/mixer.h"
#include "tests/module/test_songs.h"

inline SongPtr embeddedSong(int n) {
    return SongPtr(XmLoadSongFromMemory(assets::songModule(n),
                                        static_cast<int32_t>(assets::songModuleLength(n))));
}

// Song position after each of the first `blocks` blocks of song n mixed from its start.
inline std::vector<PositionRecord> offlinePath(int n, int blocks) {
    SongPtr song = embeddedSong(n);
    MixRing ring;
    XmStartRing(ring, song.get());
    std::vector<PositionRecord> path;
    for (int b = 0; b < blocks; ++b) {
        const int index = ring.nextBlock;
        XmMixBlock(ring);
        path.push_back(ring.history[index]);
    }
    return path;
}

inline bool operator==(PositionRecord a, PositionRecord b) {
    return a.orderPosition == b.orderPosition && a.row == b.row;
}

inline void PrintTo(PositionRecord r, std::ostream* out) {
    *out << "order " << int(r.orderPosition) << " row " << int(r.row);
}
