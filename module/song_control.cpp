// Song control: the current song and the operations the shell and the reader call. Owns the
// current-song record. Everything here runs on the main thread; the only thing shared with the
// output thread is the position record XmAudiblePosition reads.
#include "module/song_control.h"

#include "assets/songs/embedded_songs.h"
#include "module/output.h"
#include "module/xm_loader.h"

namespace {

struct SongControl {
    XmSong* song = nullptr;  // the current song, or none
};
SongControl control;

}  // namespace

bool XmLoadModule(const uint8_t* address, int32_t length) {
    // A song left current would otherwise be lost: the caller means to replace it.
    XmFree();
    control.song = XmLoadSongFromMemory(address, length);
    return control.song != nullptr;
}

int PlayModuleSong(int n) {
    XmStop();
    XmFree();
    XmLoadModule(assets::songModule(n), static_cast<int32_t>(assets::songModuleLength(n)));
    XmPlay();
    return XmChannelCount();
}

bool XmPlay() { return control.song && XmStartPlayback(control.song); }

bool XmStop() { return XmStopPlayback(control.song); }

bool XmFree() {
    if (!XmStopPlayback(control.song)) return false;
    XmFreeSong(control.song);
    control = SongControl{};
    return true;
}

int XmChannelCount() { return control.song ? control.song->channelCount : 0; }

uint16_t XmChannelNote(int c) {
    const XmSong* song = control.song;
    if (!song || c < 0 || c >= song->channelCount) return 0;
    const PositionRecord heard = XmAudiblePosition();
    const int pattern = song->orderTable[heard.orderPosition];
    if (pattern >= static_cast<int>(song->patterns.size())) return 0;
    if (heard.row >= song->patterns[pattern].rows) return 0;
    const uint8_t* cell = XmCell(song, pattern, heard.row, c);
    return static_cast<uint16_t>(cell[0] | cell[1] << 8);
}
