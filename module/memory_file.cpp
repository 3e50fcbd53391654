// The registered file callbacks, the memory implementation behind them and the ModuleStream
// operations. Module-level state: the callbacks and the module the next open serves. Loading runs
// on one thread at a time; nothing here is touched by the output thread.
#include "module/memory_file.h"

#include <algorithm>
#include <cstring>

namespace {

struct StreamCallbacks {
    XmOpenCallback open = nullptr;
    XmCloseCallback close = nullptr;
    XmReadCallback read = nullptr;
    XmSeekCallback seek = nullptr;
    XmTellCallback tell = nullptr;
};

struct State {
    StreamCallbacks callbacks;
    const uint8_t* moduleAddress = nullptr;
    int32_t moduleLength = 0;
};
State state;

void* memoryOpen(const char*) {
    return new MemoryFile{state.moduleLength, 0, state.moduleAddress};
}

void memoryClose(void* handle) { delete static_cast<MemoryFile*>(handle); }

int32_t memoryRead(void* destination, int32_t count, void* handle) {
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    if (count <= 0) return 0;
    // 64-bit sum: a count near INT32_MAX must not wrap past the size test.
    if (int64_t{f->position} + count >= f->size) count = f->size - f->position;
    if (count > 0) std::memcpy(destination, f->base + f->position, static_cast<size_t>(count));
    f->position += count;
    return count;
}

int32_t memorySeek(void* handle, int32_t offset, int origin) {
    MemoryFile* f = static_cast<MemoryFile*>(handle);
    int64_t target = offset;
    if (origin == 1) target += f->position;
    if (origin == 2) target += f->size;
    // Callers never aim below 0; clamping there too keeps a bad caller inside the buffer.
    f->position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, f->size));
    return f->position;
}

int32_t memoryTell(void* handle) { return static_cast<MemoryFile*>(handle)->position; }

}  // namespace

void XmSetFileCallbacks(XmOpenCallback open, XmCloseCallback close, XmReadCallback read,
                        XmSeekCallback seek, XmTellCallback tell) {
    if (open && close && read && seek && tell)
        state.callbacks = StreamCallbacks{open, close, read, seek, tell};
    else
        state.callbacks = StreamCallbacks{};
}

bool XmFileCallbacksRegistered() { return state.callbacks.open != nullptr; }

void XmUseMemoryModule(const uint8_t* address, int32_t length) {
    state.moduleAddress = address;
    state.moduleLength = address ? std::max(length, 0) : 0;
    XmSetFileCallbacks(memoryOpen, memoryClose, memoryRead, memorySeek, memoryTell);
}

ModuleStream* XmOpenStream() {
    if (!XmFileCallbacksRegistered()) return nullptr;
    void* handle = state.callbacks.open(nullptr);
    if (!handle) return nullptr;
    return new ModuleStream{handle};
}

void XmCloseStream(ModuleStream* stream) {
    if (!stream) return;
    state.callbacks.close(stream->handle);
    delete stream;
}

int32_t XmStreamRead(ModuleStream* stream, void* destination, int32_t count) {
    return stream ? state.callbacks.read(destination, count, stream->handle) : 0;
}

int32_t XmStreamSeek(ModuleStream* stream, int32_t offset, int origin) {
    return stream ? state.callbacks.seek(stream->handle, offset, origin) : 0;
}

int32_t XmStreamTell(ModuleStream* stream) {
    return stream ? state.callbacks.tell(stream->handle) : 0;
}
