// Note bars: not built yet; the reader loop already calls each step in its place.
#include "reader/note_bars.h"

namespace reader {

void resetNoteBars() {}
void setChannelCount(int) {}
void updateNoteBars() {}

}  // namespace reader
