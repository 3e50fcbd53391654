// The byte stream the XM loader reads: five registered file callbacks, their implementation over a
// module held in memory, and the ModuleStream handle that passes calls on to them. Called on the
// thread that loads a song (the main thread in the program, the caller in quilltool and tests).
#pragma once
#include <cstdint>

using XmOpenCallback = void* (*)(const char* name);
using XmCloseCallback = void (*)(void* handle);
using XmReadCallback = int32_t (*)(void* destination, int32_t count, void* handle);
using XmSeekCallback = int32_t (*)(void* handle, int32_t offset, int origin);
using XmTellCallback = int32_t (*)(void* handle);

// Stores the five callbacks when all are given; when any is missing, all five become empty.
void XmSetFileCallbacks(XmOpenCallback open, XmCloseCallback close, XmReadCallback read,
                        XmSeekCallback seek, XmTellCallback tell);

// True when all five callbacks are registered (playback start refuses to run otherwise).
bool XmFileCallbacksRegistered();

// Handle of the memory implementation.
struct MemoryFile {
    int32_t size = 0;
    int32_t position = 0;
    const uint8_t* base = nullptr;
};

// Makes (address, length) the module the next open serves and registers the memory callbacks.
void XmUseMemoryModule(const uint8_t* address, int32_t length);

// A stream over whatever the registered callbacks serve.
struct ModuleStream {
    void* handle = nullptr;
};

// Calls open (no name); null when open gives nothing or no callbacks are registered.
ModuleStream* XmOpenStream();
// Calls close with the handle and releases the record; a null stream is ignored.
void XmCloseStream(ModuleStream* stream);
// Bytes delivered (fewer at the end of the data); 0 for a null stream.
int32_t XmStreamRead(ModuleStream* stream, void* destination, int32_t count);
// origin 0 start, 1 current, 2 end; the position stays within 0..size. Returns the new position.
int32_t XmStreamSeek(ModuleStream* stream, int32_t offset, int origin);
int32_t XmStreamTell(ModuleStream* stream);
