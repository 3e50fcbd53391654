// Menus and buttons: not built yet; the reader loop already calls each step in its place.
#include "reader/menus.h"

namespace reader {

int mouseX() { return 0; }
int mouseY() { return 0; }
int buttonState(int) { return 0; }
void sampleMouse() {}
void handleButtonClicks() {}
void handleMenuClicks() {}
void drawButtons() {}
void drawMenu() {}

}  // namespace reader
