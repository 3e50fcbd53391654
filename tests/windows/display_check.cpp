// The display layer on its own, for the paths the program itself never takes: opens the display
// in a window (with its frame, or borderless), presents four coloured quadrants for the given
// seconds, and closes. Status 1 when the display does not open.
// Usage: display_check.exe SECONDS [borderless]
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/display_window.h"
#include "platform/clock.h"

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const bool borderless = argc > 2 && std::strcmp(argv[2], "borderless") == 0;
    display::SetAllowClose(0);
    display::ConfigureDisplay(0, "", 1, borderless ? 1 : 0);
    if (!display::OpenDisplay("DISPLAY CHECK", 800, 600)) return 1;
    std::vector<uint32_t> frame(800 * 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            frame[y * 800 + x] =
                y < 300 ? (x < 400 ? 0xFF0000 : 0x00FF00) : (x < 400 ? 0x0000FF : 0xFFFF00);
    const double end = platform::now() + seconds;
    while (platform::now() < end) display::UpdateDisplay(frame.data());
    display::CloseDisplay();
    return 0;
}
