// The mouse sample with its click latch, the two-column menu and the ten buttons. Main thread only.
#pragma once

namespace reader {

// The pointer position and left button sampled at the end of the previous reader frame.
int mouseX();
int mouseY();

// State of button 1..10: 1 active, 0 not.
int buttonState(int button);

// Samples position (limited to 1..789, 1..589) and button; releases the click latch.
void sampleMouse();

void handleButtonClicks();
void handleMenuClicks();
void drawButtons();
void drawMenu();

}  // namespace reader
