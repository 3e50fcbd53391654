// Renderer choice, letterboxing and refresh pacing for the video backend; no window needed.
#include "platform/sdl/presentation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

bool softwareRasterizer(const char* glRenderer) {
    if (!glRenderer) return true;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(glRenderer, name)) return true;
    return false;
}

// As the video layer's logical size places its picture, so that both ways of presenting show the
// frame on the same pixels.
Placement letterbox(int frameWidth, int frameHeight, int outputWidth, int outputHeight) {
    const double scale =
        std::min(double(outputWidth) / frameWidth, double(outputHeight) / frameHeight);
    Placement p;
    p.width = static_cast<int>(std::floor(frameWidth * scale));
    p.height = static_cast<int>(std::floor(frameHeight * scale));
    p.x = (outputWidth - p.width) / 2;
    p.y = (outputHeight - p.height) / 2;
    return p;
}

double refreshPeriod(int refreshRate) {
    return 1.0 / (refreshRate > 0 ? refreshRate : 60);
}

// A fixed timeline rather than a period after each presentation: where presenting does wait for
// the refresh, it returns some way into the period, and waiting a whole period from there would
// miss every other refresh.
double waitForDue(RefreshPacing& pacing, double now) {
    if (pacing.due == 0 || now >= pacing.due + pacing.period) pacing.due = now;
    const double wait = std::max(0.0, pacing.due - now);
    pacing.due += pacing.period;
    return wait;
}

}  // namespace platform
