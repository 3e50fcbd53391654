#include "platform/sdl/presentation.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Presentation, SoftwareRasterizersAreKnownByTheirNames) {
    struct Case {
        const char* name;
        bool software;
    };
    for (const Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, Case{"softpipe", true},
                         Case{"Software Rasterizer", true}, Case{nullptr, true},
                         Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                         Case{"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49)", false},
                         Case{"NVIDIA GeForce GTX 1060/PCIe/SSE2", false}})
        EXPECT_EQ(softwareRasterizer(c.name), c.software) << (c.name ? c.name : "null");
}

TEST(Presentation, LetterboxCentresTheLargestPicture) {
    struct Case {
        int w, h;
        Placement want;
    };
    for (const Case c : {Case{800, 600, {0, 0, 800, 600}}, Case{1920, 1080, {240, 0, 1440, 1080}},
                         Case{1280, 1024, {0, 32, 1280, 960}}, Case{1600, 1200, {0, 0, 1600, 1200}},
                         Case{1366, 768, {171, 0, 1024, 768}}, Case{640, 480, {0, 0, 640, 480}}}) {
        const Placement p = letterbox(800, 600, c.w, c.h);
        EXPECT_EQ(p.x, c.want.x) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.want.y) << c.w << "x" << c.h;
        EXPECT_EQ(p.width, c.want.width) << c.w << "x" << c.h;
        EXPECT_EQ(p.height, c.want.height) << c.w << "x" << c.h;
    }
}

TEST(Presentation, RefreshPeriodFallsBackTo60Hz) {
    EXPECT_DOUBLE_EQ(refreshPeriod(0), 1.0 / 60);
    EXPECT_DOUBLE_EQ(refreshPeriod(144), 1.0 / 144);
}

// Calls at the given times (seconds, a period of 10 ms) and the waits they get: early frames wait
// for the timeline, a frame within a period of its due time keeps it, a stall restarts it.
TEST(Presentation, FramesAreDueOnePeriodApart) {
    struct Call {
        double now, wait;
    };
    RefreshPacing pacing;
    pacing.period = 0.01;
    const Call calls[] = {
        {5.000, 0},        // the first is shown at once: due 5.01
        {5.002, 0.008},    // early: waits for 5.01, due 5.02
        {5.0105, 0.0095},  // still early by 9.5 ms: due 5.03
        {5.0345, 0},       // 4.5 ms late, keeps the timeline: due 5.04
        {5.0390, 0.001},   // so this one waits only 1 ms
        {5.0800, 0},       // a stall of three periods: due 5.09, not a burst of catch-up frames
        {5.0810, 0.009},
    };
    for (const Call& c : calls) EXPECT_NEAR(waitForDue(pacing, c.now), c.wait, 1e-9) << c.now;
}

}  // namespace
}  // namespace platform
