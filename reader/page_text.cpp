// Page decoding and text drawing: not built yet; the shell already calls each step in its place.
#include "reader/page_text.h"

namespace reader {

void decodePage(int) {}
int lineCount() { return 0; }
void drawPageRules(int) {}
void drawPageText(int) {}

}  // namespace reader
