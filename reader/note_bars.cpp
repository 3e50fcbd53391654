// Note bars: 40 levels and the two skins' row colours. The notes come from the module player's
// pattern cells of the row being heard, so the bars follow the score, not the sound.
// Main thread only.
#include "reader/note_bars.h"
#include "reader/skin_geometry.h"

#include <cmath>

#include "gfx/frame.h"
#include "module/song_control.h"

namespace reader {
namespace {

constexpr int BAR_STEP = 12;
constexpr int FIRST_BAR_X = 157;
constexpr int BAR_WIDTH = 11;  // pixels x + 1 .. x + 11
constexpr int SINK = 2;
constexpr int NOTE_OF_BAR_ZERO = 45;
constexpr int COLOUR_ROWS = BAR_BASELINE - BAR_TOP_ROW + 1;

constexpr uint32_t rgb(uint32_t r, uint32_t g, uint32_t b) { return r << 16 | g << 8 | b; }

// Rows 131..147: four black rows, then a warm (first skin) or cool (second skin) fade downwards.
constexpr uint32_t ROW_COLOURS[2][COLOUR_ROWS] = {
    {0, 0, 0, 0, rgb(238, 187, 51), rgb(221, 170, 51), rgb(204, 153, 51), rgb(187, 136, 51),
     rgb(170, 119, 51), rgb(153, 102, 34), rgb(136, 85, 34), rgb(119, 68, 34), rgb(102, 51, 34),
     rgb(85, 34, 17), rgb(68, 17, 17), rgb(51, 17, 17), rgb(34, 17, 17)},
    {0, 0, 0, 0, rgb(51, 187, 238), rgb(51, 170, 221), rgb(51, 153, 204), rgb(51, 136, 187),
     rgb(51, 119, 170), rgb(34, 102, 153), rgb(34, 85, 136), rgb(34, 68, 119), rgb(34, 51, 102),
     rgb(34, 17, 85), rgb(17, 17, 68), rgb(17, 17, 51), rgb(17, 17, 34)},
};

struct NoteBars {
    double levels[BAR_COUNT]{};
    uint32_t colours[2][COLOUR_ROWS]{};
    int channelCount = 0;
};
NoteBars bars;

}  // namespace

void resetNoteBars() {
    for (double& level : bars.levels) level = BAR_BASELINE;
    for (int s = 0; s < 2; ++s)
        for (int r = 0; r < COLOUR_ROWS; ++r) bars.colours[s][r] = ROW_COLOURS[s][r];
}

int channelCount() { return bars.channelCount; }
void setChannelCount(int count) { bars.channelCount = count; }

double barLevel(int bar) { return bars.levels[bar]; }
void setBarLevel(int bar, double level) { bars.levels[bar] = level; }

void feedNoteBars() {
    const int channels = channelCount();
    for (int c = 0; c < channels; ++c) {
        const int b = (XmChannelNote(c) & 0xFF) - NOTE_OF_BAR_ZERO;
        if (b > 0 && b < BAR_COUNT - 1) {
            bars.levels[b] -= 4;
            bars.levels[b - 1] -= 3;
            bars.levels[b + 1] -= 3;
        }
    }
}

void drawNoteBars() {
    const int skin = skinIndex();
    const int dy = skinGeometry().barDrop;
    uint32_t* frame = gfx::framePixels();
    for (int i = 0; i < BAR_COUNT; ++i) {
        double& level = bars.levels[i];
        if (level < BAR_TOP_ROW) level = BAR_TOP_ROW;
        if (level <= BAR_BASELINE) level += SINK;
        const int x = FIRST_BAR_X + BAR_STEP * i;
        for (int y = static_cast<int>(std::floor(level)); y <= BAR_BASELINE; ++y) {
            uint32_t* row = frame + (y + dy) * gfx::FRAME_WIDTH + x;
            for (int k = 1; k <= BAR_WIDTH; ++k) row[k] = bars.colours[skin][y - BAR_TOP_ROW];
        }
    }
}

void updateNoteBars() {
    feedNoteBars();
    drawNoteBars();
}

}  // namespace reader
