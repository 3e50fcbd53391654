/*
 * Checks how a module is read through a stream, either from a block of memory or through five
 * registered callbacks. The source is chosen first, then XmOpenStream gives a stream on it for
 * reading, seeking and closing. That choice is global and outlives a test, so a test that opens a
 * stream registers its own source beforehand. The callback test ends with a failing open still
 * registered.
 */
#include "module/memory_file.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

// Each byte equals its own offset (up to 255, then it wraps), so a value read back tells where the
// stream stood.
std::vector<uint8_t> counting(int n) {
    std::vector<uint8_t> v(n);
    std::iota(v.begin(), v.end(), 0);
    return v;
}

TEST(MemoryFile, ReadNearTheEndDeliversOnlyWhatRemains) {
    const std::vector<uint8_t> data = counting(100);
    XmUseMemoryModule(data.data(), 100);
    ModuleStream* s = XmOpenStream();
    ASSERT_NE(s, nullptr);
    // From 94 only bytes 94 to 99 remain, so the read of 10 returns 6; at the end a further read
    // returns 0.
    EXPECT_EQ(XmStreamSeek(s, 94, 0), 94);
    uint8_t buffer[10] = {};
    EXPECT_EQ(XmStreamRead(s, buffer, 10), 6);
    EXPECT_EQ(buffer[0], 94);
    EXPECT_EQ(buffer[5], 99);
    EXPECT_EQ(buffer[6], 0);  // the rest of the destination is left alone
    EXPECT_EQ(XmStreamTell(s), 100);
    EXPECT_EQ(XmStreamRead(s, buffer, 10), 0);
    XmCloseStream(s);
}

TEST(MemoryFile, SeekOriginsAndClamping) {
    const std::vector<uint8_t> data = counting(50);
    XmUseMemoryModule(data.data(), 50);
    ModuleStream* s = XmOpenStream();
    struct Case {
        int32_t offset;
        int origin;
        int32_t want;
    };
    // The cases share one stream and their order matters: origin 1 counts from where the case
    // before left it, 10 + 5 = 15, then 15 - 3 = 12. Origin 2 counts from the end, 50 - 10 = 40.
    const Case cases[] = {
        {10, 0, 10}, {5, 1, 15}, {-3, 1, 12}, {-10, 2, 40}, {5, 2, 50},  // size + 5 stays at size
        {60, 0, 50}, {-80, 1, 0},                                         // never outside 0..size
    };
    for (const Case& c : cases) {
        XmStreamSeek(s, c.offset, c.origin);
        EXPECT_EQ(XmStreamTell(s), c.want) << c.offset << " from " << c.origin;
    }
    XmCloseStream(s);
}

TEST(MemoryFile, EachOpenStartsAtZeroOverTheCurrentModule) {
    const std::vector<uint8_t> a = counting(20), b = {7, 8, 9};
    XmUseMemoryModule(a.data(), 20);
    ModuleStream* first = XmOpenStream();
    XmStreamSeek(first, 5, 0);
    // Changing the module while the first stream stands at 5 must affect later opens only.
    XmUseMemoryModule(b.data(), 3);
    ModuleStream* second = XmOpenStream();
    uint8_t buffer[4] = {};
    EXPECT_EQ(XmStreamRead(second, buffer, 4), 3);
    EXPECT_EQ(buffer[0], 7);
    EXPECT_EQ(XmStreamRead(first, buffer, 1), 1);  // the older handle still serves its module
    EXPECT_EQ(buffer[0], 5);
    XmCloseStream(first);
    XmCloseStream(second);
}

int opens = 0, closes = 0;
void* fakeOpen(const char*) {
    ++opens;
    // The counter's address serves as a handle that is not null and that the test can recognise in
    // the stream.
    return &opens;
}
void fakeClose(void*) { ++closes; }
int32_t fakeRead(void*, int32_t, void*) { return 0; }
int32_t fakeSeek(void*, int32_t, int) { return 0; }
int32_t fakeTell(void*) { return 0; }
void* failingOpen(const char*) { return nullptr; }

TEST(MemoryFile, CallbacksAreAllOrNothing) {
    // With one callback missing none counts as registered, and opening fails even if an earlier
    // test had set a memory module.
    XmSetFileCallbacks(fakeOpen, fakeClose, fakeRead, fakeSeek, nullptr);
    EXPECT_FALSE(XmFileCallbacksRegistered());
    EXPECT_EQ(XmOpenStream(), nullptr);

    opens = closes = 0;
    XmSetFileCallbacks(fakeOpen, fakeClose, fakeRead, fakeSeek, fakeTell);
    EXPECT_TRUE(XmFileCallbacksRegistered());
    ModuleStream* s = XmOpenStream();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->handle, &opens);
    XmCloseStream(s);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(closes, 1);

    // A null handle from the open callback must come back as a null stream.
    XmSetFileCallbacks(failingOpen, fakeClose, fakeRead, fakeSeek, fakeTell);
    EXPECT_EQ(XmOpenStream(), nullptr);
}

// Without a stream the calls return 0 and leave the buffer as it was, and closing null must simply
// return.
TEST(MemoryFile, MissingStreamDoesNothing) {
    uint8_t buffer[4] = {1, 2, 3, 4};
    EXPECT_EQ(XmStreamRead(nullptr, buffer, 4), 0);
    EXPECT_EQ(XmStreamSeek(nullptr, 3, 0), 0);
    EXPECT_EQ(XmStreamTell(nullptr), 0);
    EXPECT_EQ(buffer[0], 1);
    XmCloseStream(nullptr);
}

}  // namespace
