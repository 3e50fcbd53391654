// The pointer as the reader sees it: position and left button sampled once a frame, and the click
// latch that makes one press one action. Main thread only.
#pragma once

namespace reader {

// The pointer position (1..789, 1..589) and left button (1 down) sampled at the end of the
// previous reader frame; (0, 0) and up before the first sample.
int mouseX();
int mouseY();
int mouseDown();

// 1 from the frame a press was taken until the first frame end with the button up.
int clickLatch();

// A press waits for its action: the button was down at the last sample and the latch is free.
bool pressPending();

// Takes the pending press: no other action sees it until the latch is released.
void latchClick();

// Back to the start values: nothing sampled, no latch.
void resetMouse();

// End of every reader frame: releases the latch once the button is up or was let go since the
// last sample, then samples position (limited to 1..789, 1..589) and button, which counts as
// down when it is down now or was pressed since the last sample.
void sampleMouse();

}  // namespace reader
