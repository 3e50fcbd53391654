// The row of bars under the menu that jump with the notes of the row being heard. Main thread only.
#pragma once
#include <cstdint>

namespace reader {

constexpr int BAR_COUNT = 40;
constexpr int BAR_BASELINE = 147;
constexpr int BAR_TOP_ROW = 131;  // a bar is at most 17 rows tall

// 40 bars at rest on the baseline, and both skins' row colours.
void resetNoteBars();

// The channel count of the song last started (what PlayModuleSong returned), which sizes the
// per-frame note query.
int channelCount();
void setChannelCount(int count);

// The top row of bar 0..39 (smaller is taller); a bar shows rows floor(level)..147.
double barLevel(int bar);
void setBarLevel(int bar, double level);

// Each channel's note on the row being heard (channels below the stored channel count) pushes its
// bar up by 4 and the two beside it by 3; notes 46..83 drive bars 1..38, others nothing.
void feedNoteBars();

// Caps every bar at 17 rows, sinks it 2 rows and draws it (two rows lower under skin 2).
void drawNoteBars();

// Feeds the bars from the playing notes and draws them; called only while the music plays.
void updateNoteBars();

}  // namespace reader
