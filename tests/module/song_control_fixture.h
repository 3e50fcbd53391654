// The song control tests' fixture: simulated wave devices and no output thread, so that each test
// plays the device block by block; whatever a test changes is put back.
#pragma once
#include <gtest/gtest.h>

#include "module/output.h"
#include "module/song_control.h"
#include "platform/wave_output.h"

class SongControl : public ::testing::Test {
protected:
    void SetUp() override {
        platform::waveOutSetSimulated(true);
        XmSetOutputThreadEnabled(false);
    }
    void TearDown() override {
        XmStop();
        XmFree();
        XmSetOutputThreadEnabled(true);
        platform::waveOutSetSimulated(false);
    }
    // Plays `blocks` blocks of the device, letting the ring follow after each.
    static void play(int blocks) {
        for (int b = 0; b < blocks; ++b) {
            platform::waveOutAdvanceSimulated(XM_BLOCK_FRAMES);
            XmPollOutput();
        }
    }
};
