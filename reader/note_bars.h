// The row of bars under the menu that jump with the notes of the row being heard. Main thread only.
#pragma once

namespace reader {

// 40 bars at rest on the baseline, and both skins' row colours.
void resetNoteBars();

// The channel count of the song last started, which sizes the per-frame note query.
void setChannelCount(int count);

// Feeds the bars from the playing notes and draws them.
void updateNoteBars();

}  // namespace reader
