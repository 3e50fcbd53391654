// Writes the embedded songs and tunes as files into two folders, as seeds of the fuzz targets (the
// fixture songs join them through make_fixture_songs).
#include <cstdio>
#include <string>

#include "assets/songs/embedded_songs.h"
#include "assets/tunes/embedded_tunes.h"

namespace {

// Replaces any existing file at the path; the folder must already exist, as fopen does not create
// it.
bool writeFile(const std::string& path, const uint8_t* data, uint32_t length) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(data, 1, length, f) == length;
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered bytes may fail to reach the disk only at this point.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_seeds XM_DIR PSID_DIR\n");
        return 2;
    }
    const std::string xmDir = argv[1], psidDir = argv[2];
    // Songs and tunes are numbered from 1, in the accessors as in the file names. The first failed
    // write ends the run with status 1, leaving the files already written.
    for (int n = 1; n <= 4; ++n) {
        const std::string path = xmDir + "/song" + std::to_string(n) + ".xm";
        if (!writeFile(path, assets::songModule(n), assets::songModuleLength(n))) {
            std::fprintf(stderr, "write_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    for (int n = 1; n <= 12; ++n) {
        const std::string path = psidDir + "/tune" + std::to_string(n) + ".sid";
        if (!writeFile(path, assets::tuneImage(n), assets::tuneImageLength(n))) {
            std::fprintf(stderr, "write_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
