// The choices behind presenting a frame that need no window: whether an OpenGL driver draws on the
// processor, where the letterboxed picture lies, and when the next frame is due where the display
// does not make presenting wait for its refresh. Used by the video backend on the main thread.
#pragma once

namespace platform {

// True for the names Mesa's software rasterizers give as their OpenGL renderer (llvmpipe,
// softpipe, the classic swrast); a null name counts as software too.
bool softwareRasterizer(const char* glRenderer);

// Where a frame of frameWidth x frameHeight shows in an output of outputWidth x outputHeight:
// scaled by the largest factor (whole or not) the output holds, centred between black bars.
struct Placement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
Placement letterbox(int frameWidth, int frameHeight, int outputWidth, int outputHeight);

// Frames are due one refresh period apart on a fixed timeline.
struct RefreshPacing {
    double period = 1.0 / 60;
    double due = 0;  // when the next frame may be shown; 0 before the first
};

// The refresh period of a display mode's rate in hertz, 60 Hz's when the rate is unknown (0).
double refreshPeriod(int refreshRate);

// Seconds to wait at `now` before the next frame is shown, and moves the timeline on by a period.
// A frame later than a whole period, and the first, are shown at once and start the timeline
// afresh, so a stall is not followed by a burst.
double waitForDue(RefreshPacing& pacing, double now);

}  // namespace platform
