// The page's canvas as the program's window: the frame is shown with the canvas's own pixel
// format (RGBA bytes), the page's key, mouse and wheel events become window messages and key
// state inside the message pump, and presenting waits for the browser's next frame, which also
// runs the frame tasks (frame_tasks.h). Input already held when the page started the program (the
// key or click that opened the issue) counts as held; what came after, while the program started,
// is replayed from the queue early_input.js kept. The page has one thread.
#include "platform/video.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cstdio>
#include <deque>
#include <vector>

#include "platform/keys.h"
#include "platform/web/frame_tasks.h"

namespace platform {
namespace {

// An event from the page, kept until the message pump hands it on.
struct PageEvent {
    uint32_t message = 0;  // 0: a key's state changes without a message
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int key = -1;  // the virtual key whose state changes, or -1
    bool down = false;
};

struct VideoState {
    int width = 0;
    int height = 0;
    WindowProc proc = nullptr;
    std::vector<uint32_t> surface;
    std::deque<PageEvent> events;
    std::array<bool, VK_COUNT> keysDown{};  // as the page's events last said
    bool leftDown = false;
    bool rightDown = false;
    bool presented = false;  // a frame was shown since the last pump
    bool open = false;
};
VideoState video;

// The page's key codes are the virtual-key codes; these are the keys the program reads.
int virtualKey(int code) {
    if (code >= VK_F1 && code <= VK_F12) return code;
    if (code == VK_ESCAPE || (code >= VK_PRIOR && code <= VK_DOWN)) return code;
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return code;
    return -1;
}

EM_JS(void, pageShow, (const uint8_t* pixels, int width, int height), {
    if (!Module.canvasContext) Module.canvasContext = Module.canvas.getContext('2d');
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Module.canvasContext.putImageData(new ImageData(bytes, width, height), 0, 0);
});

EM_ASYNC_JS(void, pageNextFrame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

// A point in the page's coordinates as frame pixels, whatever size the canvas is shown at,
// clamped onto the frame; y in the high 16 bits.
EM_JS(int, pageFramePoint, (double x, double y, int width, int height), {
    var r = Module.canvas.getBoundingClientRect();
    var fx = Math.floor((x - r.left) * width / r.width);
    var fy = Math.floor((y - r.top) * height / r.height);
    fx = Math.min(Math.max(fx, 0), width - 1);
    fy = Math.min(Math.max(fy, 0), height - 1);
    return fy << 16 | fx;
});

// What the page saw held when it started the program (early_input.js): key codes, then the left
// button as -1.
EM_JS(int, pageHeldInput, (int* out, int room), {
    Module.earlyInput = Module.takeEarlyInput ? Module.takeEarlyInput() : {held: [], events: []};
    var held = Module.earlyInput.held;
    var n = Math.min(held.length, room);
    for (var i = 0; i < n; i++) HEAP32[(out >> 2) + i] = held[i];
    return n;
});

// The events the page queued since it started the program, as EarlyEvent records; room for all
// of them is made by asking for the count first.
EM_JS(int, pageEarlyEventCount, (), { return Module.earlyInput.events.length; });
EM_JS(void, pageEarlyEvents, (int* out), {
    Module.earlyInput.events.forEach(function(record, i) {
        for (var k = 0; k < 5; k++) HEAP32[(out >> 2) + i * 5 + k] = record[k];
    });
    Module.earlyInput = null;
});

EM_JS(void, pageShowCursor, (int show), { Module.canvas.style.cursor = show ? 'default' : 'none'; });

EM_JS(int, pageConfirm, (const char* caption, const char* question), {
    return window.confirm(UTF8ToString(caption) + '\n\n' + UTF8ToString(question)) ? 1 : 0;
});

void queue(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    video.events.push_back(PageEvent{message, wParam, lParam});
}

void queueKey(int vk, bool down, bool withMessage) {
    video.keysDown[vk] = down;
    video.events.push_back(PageEvent{down && withMessage ? WM_KEYDOWN : 0u,
                                     static_cast<uintptr_t>(vk), 0, vk, down});
}

intptr_t framePoint(long x, long y) {
    return pageFramePoint(static_cast<double>(x), static_cast<double>(y), video.width,
                          video.height);
}

// ---- The page's events ----

// Each takes what the page's event says, from a listener of the program's or from the queue the
// page kept while the program started, and says whether the browser's own action is suppressed.

bool keyInput(int code, bool down, bool repeat) {
    const int vk = virtualKey(code);
    if (vk < 0) return false;  // the browser's own keys keep working
    if (down && video.keysDown[vk]) return true;  // a repeat of a held key
    // A repeat of a key not known to be down was held when the page took the focus: held and
    // newly pressed, but no command.
    queueKey(vk, down, !repeat);
    return true;
}

bool buttonInput(int button, bool down, long x, long y) {
    const intptr_t at = framePoint(x, y);
    if (button == 0 && video.leftDown != down) {
        video.leftDown = down;
        queue(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, at);
    }
    if (button == 2 && video.rightDown != down) {
        video.rightDown = down;
        queue(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, at);
    }
    return down;
}

void moveInput(long x, long y) { queue(WM_MOUSEMOVE, 0, framePoint(x, y)); }

bool wheelInput(double deltaY) {
    if (deltaY == 0) return true;
    // Towards the user is a negative delta, as the system sends it: one message per event.
    const int16_t delta = static_cast<int16_t>(deltaY > 0 ? -WHEEL_DELTA : WHEEL_DELTA);
    queue(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, 0);
    return true;
}

// A page that loses the focus hears no more releases: whatever is down is let go.
void blurInput() {
    for (int vk = 0; vk < VK_COUNT; ++vk)
        if (video.keysDown[vk]) queueKey(vk, false, false);
    if (video.leftDown) queue(WM_LBUTTONUP, 0, 0);
    if (video.rightDown) queue(WM_RBUTTONUP, 0, 0);
    video.leftDown = video.rightDown = false;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    return keyInput(static_cast<int>(e->keyCode), type == EMSCRIPTEN_EVENT_KEYDOWN, e->repeat);
}

EM_BOOL onMouseButton(int type, const EmscriptenMouseEvent* e, void*) {
    return buttonInput(e->button, type == EMSCRIPTEN_EVENT_MOUSEDOWN, e->clientX, e->clientY);
}

EM_BOOL onMouseMove(int, const EmscriptenMouseEvent* e, void*) {
    moveInput(e->clientX, e->clientY);
    return EM_FALSE;
}

EM_BOOL onWheel(int, const EmscriptenWheelEvent* e, void*) { return wheelInput(e->deltaY); }

EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    blurInput();
    return EM_FALSE;
}

void listen() {
    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    const char* canvas = "#canvas";
    emscripten_set_keydown_callback(window, nullptr, EM_FALSE, onKey);
    emscripten_set_keyup_callback(window, nullptr, EM_FALSE, onKey);
    emscripten_set_mousedown_callback(canvas, nullptr, EM_FALSE, onMouseButton);
    // Moves and releases outside the canvas still belong to a drag that started on it.
    emscripten_set_mouseup_callback(window, nullptr, EM_FALSE, onMouseButton);
    emscripten_set_mousemove_callback(window, nullptr, EM_FALSE, onMouseMove);
    emscripten_set_wheel_callback(canvas, nullptr, EM_FALSE, onWheel);
    emscripten_set_blur_callback(window, nullptr, EM_FALSE, onBlur);
}

// Keys and the left button the page saw down when it started the program (the key or click that
// opened the issue) count as held, so the loops wait for their release, but not as newly pressed:
// that press was the page's, and it must not act twice.
void pressHeldInput() {
    int held[VK_COUNT + 1];
    const int n = pageHeldInput(held, VK_COUNT + 1);
    for (int k = 0; k < n; ++k) {
        if (held[k] == -1) {
            video.leftDown = true;
            queue(WM_LBUTTONDOWN, 0, 0);
        } else if (const int vk = virtualKey(held[k]); vk >= 0) {
            video.keysDown[vk] = true;
            keyEvent(vk, true);
            recordedKeyState(vk);  // the query clears the pressed-since bit
        }
    }
}

// What happened while the program started (early_input.js), in order, as if heard just now: a
// key pressed then is newly pressed at the first frame. Called after pressHeldInput.
void replayEarlyInput() {
    enum Kind { KEY_DOWN = 1, KEY_UP, BUTTON_DOWN, BUTTON_UP, MOVE, WHEEL, BLUR };
    std::vector<int> records(static_cast<size_t>(pageEarlyEventCount()) * 5);
    if (records.empty()) return;
    pageEarlyEvents(records.data());
    for (size_t at = 0; at < records.size(); at += 5) {
        const int* r = &records[at];
        switch (r[0]) {
            case KEY_DOWN:
            case KEY_UP: keyInput(r[1], r[0] == KEY_DOWN, r[4] != 0); break;
            case BUTTON_DOWN:
            case BUTTON_UP: buttonInput(r[1], r[0] == BUTTON_DOWN, r[2], r[3]); break;
            case MOVE: moveInput(r[2], r[3]); break;
            case WHEEL: wheelInput(r[1]); break;
            case BLUR: blurInput(); break;
        }
    }
}

// A frame of the browser's, and the work that is done once a frame.
void waitForFrame() {
    pageNextFrame();
    runFrameTasks();
}

}  // namespace

const char* videoFailure() { return video.open ? "" : "the page has no canvas to draw in"; }

bool videoOpen(const char*, int width, int height, bool, bool, WindowProc proc) {
    video = VideoState{};
    video.width = width;
    video.height = height;
    video.proc = proc;
    video.surface.assign(static_cast<size_t>(width) * height, 0);
    emscripten_set_canvas_element_size("#canvas", width, height);
    listen();
    video.open = true;
    // The page is in front once the reader has opened the issue: say so, as an activation would.
    // No deactivation follows: a page in the background is given no frames and simply waits.
    queue(WM_ACTIVATEAPP, 1, 0);
    pressHeldInput();
    replayEarlyInput();
    return true;
}

bool videoPixelFormat(PixelFormat* format) {
    if (!video.open) return false;
    *format = PixelFormat{32, 0xFF, 0xFF00, 0xFF0000};
    return true;
}

bool videoLock(uint8_t** pixels, int* pitch) {
    if (!video.open) return false;
    *pixels = reinterpret_cast<uint8_t*>(video.surface.data());
    *pitch = video.width * 4;
    return true;
}

// The converter leaves the fourth byte at 0, which a canvas takes as transparent.
void videoUnlock() {
    for (uint32_t& pixel : video.surface) pixel |= 0xFF000000u;
}

void videoPresent(bool) {
    if (!video.open) return;
    pageShow(reinterpret_cast<const uint8_t*>(video.surface.data()), video.width, video.height);
    video.presented = true;
    waitForFrame();
}

// A loop that pumps without presenting (the window inactive) still gives the page back once a
// frame, or the browser would never run its events again.
void videoPumpMessages() {
    if (!video.presented && video.open) waitForFrame();
    video.presented = false;
    while (!video.events.empty()) {
        const PageEvent e = video.events.front();
        video.events.pop_front();
        if (e.key >= 0) keyEvent(e.key, e.down);
        if (e.message && video.proc) video.proc(nullptr, e.message, e.wParam, e.lParam);
    }
}

void videoClose() {
    emscripten_html5_remove_all_event_listeners();
    video = VideoState{};
}

void ShowCursor(bool show) { pageShowCursor(show ? 1 : 0); }

// A page cannot keep the screen awake without asking the reader; the display sleeps as it would.
void setScreensaverActive(bool) {}

bool askYesNo(const char* caption, const char* question) {
    return pageConfirm(caption, question) != 0;
}

void showMessageBox(const char* title, const char* text) {
    std::fprintf(stderr, "%s: %s\n", title, text);
}

}  // namespace platform
