// Screen composition: not built yet; the reader loop already calls each step in its place.
#include "reader/composition.h"

namespace reader {

void handleSkinKeys() {}
void drawTicker() {}

}  // namespace reader
