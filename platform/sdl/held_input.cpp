// Reading what is already held down from the X server: the keyboard bitmap and the pointer's
// buttons, through the X library the video layer has loaded itself, so that the program takes
// on no link-time dependency on it. Called by the video backend on the main thread.
#include "platform/sdl/held_input.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/keysym.h>
#include <dlfcn.h>

namespace platform {
namespace {

struct KeySymbol {
    int vk;
    uint32_t keysym;
};

// Nine named keys, F1..F12, letters, digits.
constexpr size_t KEY_SYMBOL_COUNT = 9 + 12 + 26 + 10;

// Letters and digits are looked up by their unshifted symbols, as layouts put them on keys.
constexpr std::array<KeySymbol, KEY_SYMBOL_COUNT> KEY_SYMBOLS = [] {
    std::array<KeySymbol, KEY_SYMBOL_COUNT> table{};
    const KeySymbol named[] = {
        {VK_ESCAPE, XK_Escape}, {VK_PRIOR, XK_Prior}, {VK_NEXT, XK_Next},
        {VK_END, XK_End},       {VK_HOME, XK_Home},   {VK_LEFT, XK_Left},
        {VK_UP, XK_Up},         {VK_RIGHT, XK_Right}, {VK_DOWN, XK_Down},
    };
    size_t n = 0;
    for (const KeySymbol& k : named) table[n++] = k;
    for (int i = 0; i < 12; ++i) table[n++] = {VK_F1 + i, static_cast<uint32_t>(XK_F1 + i)};
    for (int i = 0; i < 26; ++i) table[n++] = {'A' + i, static_cast<uint32_t>(XK_a + i)};
    for (int i = 0; i < 10; ++i) table[n++] = {'0' + i, static_cast<uint32_t>(XK_0 + i)};
    return table;
}();

bool keycodeDown(const Keymap& keymap, int code) {
    // Code 0 is what the lookup answers for a symbol on no key: never down.
    if (code <= 0 || code >= static_cast<int>(keymap.size() * 8)) return false;
    return (keymap[static_cast<size_t>(code / 8)] >> (code % 8)) & 1;
}

struct XLibrary {
    decltype(&XQueryKeymap) queryKeymap;
    decltype(&XKeysymToKeycode) keysymToKeycode;
    decltype(&XQueryPointer) queryPointer;
};

bool resolve(void* library, XLibrary* x) {
    x->queryKeymap = reinterpret_cast<decltype(&XQueryKeymap)>(dlsym(library, "XQueryKeymap"));
    x->keysymToKeycode =
        reinterpret_cast<decltype(&XKeysymToKeycode)>(dlsym(library, "XKeysymToKeycode"));
    x->queryPointer = reinterpret_cast<decltype(&XQueryPointer)>(dlsym(library, "XQueryPointer"));
    return x->queryKeymap && x->keysymToKeycode && x->queryPointer;
}

void query(const XLibrary& x, Display* display, Window window, HeldInput* held) {
    char bits[32] = {};
    x.queryKeymap(display, bits);
    Keymap keymap{};
    for (size_t i = 0; i < keymap.size(); ++i) keymap[i] = static_cast<uint8_t>(bits[i]);
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    // False when the pointer is on another screen: its buttons are still reported.
    x.queryPointer(display, window, &root, &child, &rootX, &rootY, &winX, &winY, &mask);
    *held = heldInput(
        keymap, [&](uint32_t keysym) { return x.keysymToKeycode(display, keysym); }, mask);
    held->x = winX;
    held->y = winY;
}

}  // namespace

HeldInput heldInput(const Keymap& keymap, const KeycodeOf& keycodeOf, uint32_t pointerMask) {
    HeldInput held;
    for (const KeySymbol& k : KEY_SYMBOLS)
        if (keycodeDown(keymap, keycodeOf(k.keysym))) held.keys[static_cast<size_t>(k.vk)] = true;
    held.leftButton = (pointerMask & POINTER_LEFT_MASK) != 0;
    held.rightButton = (pointerMask & POINTER_RIGHT_MASK) != 0;
    return held;
}

bool readHeldInput(void* sdlWindow, HeldInput* held) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdlWindow || !SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) ||
        info.subsystem != SDL_SYSWM_X11)
        return false;
    // Only borrow the library the video layer loaded; never load one of our own.
    void* library = dlopen("libX11.so.6", RTLD_NOLOAD | RTLD_LAZY);
    if (!library) return false;
    XLibrary x{};
    bool ok = resolve(library, &x);
    if (ok) query(x, info.info.x11.display, info.info.x11.window, held);
    dlclose(library);
    return ok;
}

}  // namespace platform
