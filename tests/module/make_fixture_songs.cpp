// Writes the fixture songs as XM files into a folder, to render with `quilltool song FILE.xm`.
#include <cstdio>
#include <string>

#include "tests/module/fixture_songs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fixture_songs DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // The five songs are all built before the first file is written.
    const struct {
        const char* name;
        XmFileSong song;
    } songs[] = {{"chords.xm", xmChordSong()},
                 {"amiga.xm", xmAmigaSong()},
                 {"wide.xm", xmWideSong()},
                 {"sine.xm", xmSineSong(false)},
                 {"sine_pingpong.xm", xmSineSong(true)}};
    for (const auto& s : songs) {
        // The first failed write ends the run with status 1 and leaves the files already written
        // in place; status 2 is kept for a wrong argument count.
        if (!xmWriteFile(dir + "/" + s.name, xmWrite(s.song))) {
            std::fprintf(stderr, "make_fixture_songs: cannot write %s/%s\n", dir.c_str(), s.name);
            return 1;
        }
    }
    return 0;
}
