// The software wave queue without a completion thread of its own, as a system without threads
// runs it: headers come back only when the owner asks for their completions, in queue order, and
// closing delivers whatever is still owed.
#include "platform/wave_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;

constexpr WaveFormat MONO16{WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0};

std::vector<WaveHeader*> completed;

void recordCompletion(WaveDevice, uint32_t message, uintptr_t, uintptr_t header, uintptr_t) {
    if (message == WOM_DONE) completed.push_back(reinterpret_cast<WaveHeader*>(header));
}

struct Buffer {
    uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    WaveHeader header{bytes, sizeof bytes};
};

TEST(WaveQueueInline, CompletionsWaitForTheOwnerAndComeInOrder) {
    completed.clear();
    QueuedDevice* d = queuedOpen(nullptr, MONO16, recordCompletion, 0, false, false);
    ASSERT_NE(d, nullptr);
    Buffer a, b;
    for (Buffer* buffer : {&a, &b}) {
        ASSERT_EQ(queuedPrepare(*d, &buffer->header), MMSYSERR_NOERROR);
        ASSERT_EQ(queuedWrite(*d, &buffer->header), MMSYSERR_NOERROR);
    }
    uint8_t out[12] = {};
    queuedPlay(*d, out, sizeof out, 0);  // all of a, half of b
    EXPECT_EQ(out[7], 8);
    EXPECT_EQ(out[8], 1);
    EXPECT_TRUE(completed.empty()) << "no completion before the owner asks";
    EXPECT_TRUE(a.header.flags & WHDR_INQUEUE);
    queuedDeliver(*d);
    ASSERT_EQ(completed, std::vector<WaveHeader*>{&a.header});
    EXPECT_TRUE(a.header.flags & WHDR_DONE);
    EXPECT_FALSE(a.header.flags & WHDR_INQUEUE);
    EXPECT_EQ(queuedClose(*d), WAVERR_STILLPLAYING) << "b is still queued";
    queuedReset(*d);
    EXPECT_EQ(completed.size(), 1u) << "a reset returns b, but its completion waits too";
    EXPECT_EQ(queuedClose(*d), MMSYSERR_NOERROR);
    EXPECT_EQ(completed, (std::vector<WaveHeader*>{&a.header, &b.header}));
    delete d;
}

}  // namespace
