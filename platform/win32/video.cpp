// The window and its DirectDraw surfaces: in full screen an exclusive 800 x 600 mode (32, else
// 24, else 16 bits per pixel) with a flip chain whose back buffer is the target; in a window the
// primary surface with a clipper and an offscreen target blitted onto the client area. The window
// procedure hands the display's messages to its procedure and leaves the rest to the system. Key
// state is the system's own while the window is open. Message boxes, cursor and screensaver too.
// Main thread only.
#include "platform/video.h"

#include "platform/keys.h"

// After the platform's own headers: the system's define the same message and key names as macros,
// with the same values.
#include <windows.h>

#include <ddraw.h>

#include <cstdlib>

namespace platform {
namespace {

using DirectDrawCreateFn = HRESULT(WINAPI*)(GUID*, LPDIRECTDRAW*, IUnknown*);

struct VideoState {
    HMODULE library = nullptr;
    IDirectDraw* directDraw = nullptr;
    IDirectDrawSurface* primary = nullptr;
    IDirectDrawSurface* offscreen = nullptr;  // windowed only
    IDirectDrawSurface* target = nullptr;     // what each frame is converted into
    IDirectDrawClipper* clipper = nullptr;
    HWND window = nullptr;
    bool windowed = false;
    bool failed = false;  // the last open failed
    int width = 0;
    int height = 0;
    WindowProc proc = nullptr;
};
VideoState video;

// The depths a full-screen mode is tried at, best first.
constexpr DWORD MODE_DEPTHS[] = {32, 24, 16};

// Tests may name the depth to try first (32, 24 or 16), so that every pixel format can be reached
// on one screen; the program itself always starts at 32.
DWORD firstModeDepth() {
    char text[8] = {};
    if (GetEnvironmentVariableA("QUILLMARK_FIRST_DEPTH", text, sizeof text) == 0) return 32;
    const long depth = std::strtol(text, nullptr, 10);
    for (DWORD d : MODE_DEPTHS)
        if (static_cast<long>(d) == depth) return d;
    return 32;
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATEAPP:
        case WM_KEYDOWN:
        case WM_CLOSE:
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MOUSEWHEEL:
            if (video.proc) return video.proc(window, message, wParam, lParam);
            return 0;
        case WM_PAINT:
            // Repaint, then let the system validate the area.
            if (video.proc) video.proc(window, message, wParam, lParam);
            break;
        default: break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void registerClass(const char* title, bool windowed) {
    WNDCLASSA wc{};
    wc.style = windowed ? CS_HREDRAW | CS_VREDRAW : 0;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = windowed ? LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)) : nullptr;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = title;
    // Registered once per run; a second open finds it there and goes on.
    RegisterClassA(&wc);
}

bool loadDirectDraw() {
    video.library = LoadLibraryA("ddraw.dll");
    if (!video.library) return false;
    auto create = reinterpret_cast<DirectDrawCreateFn>(
        reinterpret_cast<void*>(GetProcAddress(video.library, "DirectDrawCreate")));
    if (!create) return false;
    return SUCCEEDED(create(nullptr, &video.directDraw, nullptr));
}

// A centred window whose client area is the frame (a popup of the reduced size when borderless).
bool createDesktopWindow(const char* title, bool borderless) {
    RECT r{0, 0, video.width, video.height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    int w = r.right - r.left;
    int h = r.bottom - r.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - w) >> 1;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - h) >> 1;
    DWORD style = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (borderless) {
        w -= 2 * GetSystemMetrics(SM_CXDLGFRAME);
        h -= 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        style = WS_POPUP | WS_VISIBLE;
    }
    video.window = CreateWindowExA(0, title, title, style, x, y, w, h, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!video.window) return false;
    ShowWindow(video.window, SW_SHOWNORMAL);
    return true;
}

bool openWindowedSurfaces() {
    if (FAILED(video.directDraw->SetCooperativeLevel(video.window, DDSCL_NORMAL))) return false;
    DDSURFACEDESC primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DDSD_CAPS;
    primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
    if (FAILED(video.directDraw->CreateSurface(&primary, &video.primary, nullptr))) return false;
    DDSURFACEDESC offscreen{};
    offscreen.dwSize = sizeof offscreen;
    offscreen.dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
    offscreen.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
    offscreen.dwWidth = static_cast<DWORD>(video.width);
    offscreen.dwHeight = static_cast<DWORD>(video.height);
    if (FAILED(video.directDraw->CreateSurface(&offscreen, &video.offscreen, nullptr)))
        return false;
    if (FAILED(video.directDraw->CreateClipper(0, &video.clipper, nullptr))) return false;
    if (FAILED(video.clipper->SetHWnd(0, video.window))) return false;
    if (FAILED(video.primary->SetClipper(video.clipper))) return false;
    video.target = video.offscreen;
    return true;
}

bool setFullScreenMode() {
    const DWORD first = firstModeDepth();
    for (DWORD depth : MODE_DEPTHS) {
        if (depth > first) continue;
        if (SUCCEEDED(video.directDraw->SetDisplayMode(static_cast<DWORD>(video.width),
                                                       static_cast<DWORD>(video.height), depth)))
            return true;
    }
    return false;
}

// The primary surface with two back buffers, else one, else none (which then finds no target).
bool createFlipChain() {
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps =
        DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX | DDSCAPS_VIDEOMEMORY;
    for (DWORD backBuffers = 2; backBuffers >= 1 && !video.primary; --backBuffers) {
        desc.dwBackBufferCount = backBuffers;
        if (FAILED(video.directDraw->CreateSurface(&desc, &video.primary, nullptr)))
            video.primary = nullptr;
    }
    if (!video.primary) {
        desc.dwFlags = DDSD_CAPS;
        desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_VIDEOMEMORY;
        if (FAILED(video.directDraw->CreateSurface(&desc, &video.primary, nullptr))) return false;
    }
    DDSCAPS caps{};
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    return SUCCEEDED(video.primary->GetAttachedSurface(&caps, &video.target));
}

bool openFullScreen(const char* title) {
    SetCursor(nullptr);
    // The exclusive mode makes it cover the screen.
    video.window = CreateWindowExA(0, title, title, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   GetModuleHandleA(nullptr), nullptr);
    if (!video.window) return false;
    if (FAILED(video.directDraw->SetCooperativeLevel(video.window,
                                                     DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN)))
        return false;
    if (!setFullScreenMode() || !createFlipChain()) return false;
    // Nothing is drawn until the application is active. Where no window manager hands the new
    // full-screen window the focus, the program takes it, which brings the activation message.
    ShowWindow(video.window, SW_SHOW);
    SetForegroundWindow(video.window);
    SetFocus(video.window);
    return true;
}

// The offscreen frame onto the window's client area, stretched if the two differ.
void blitToWindow() {
    if (!video.primary || !video.offscreen) return;
    RECT client;
    GetClientRect(video.window, &client);
    POINT origin{0, 0};
    ClientToScreen(video.window, &origin);
    OffsetRect(&client, origin.x, origin.y);
    RECT source{0, 0, video.width, video.height};
    video.primary->Blt(&client, video.offscreen, &source, DDBLT_WAIT, nullptr);
}

template <typename T>
void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

}  // namespace

bool videoOpen(const char* title, int width, int height, bool windowed, bool borderless,
               WindowProc proc) {
    video.width = width;
    video.height = height;
    video.windowed = windowed;
    video.proc = proc;
    video.failed = true;
    if (!loadDirectDraw()) return false;
    registerClass(title, windowed);
    const bool opened = windowed ? createDesktopWindow(title, borderless) && openWindowedSurfaces()
                                 : openFullScreen(title);
    video.failed = !opened;
    return opened;
}

const char* videoFailure() {
    return video.failed ? "the display could not be opened at 800 x 600 in 32, 24 or 16 bits "
                          "per pixel"
                        : "";
}

bool videoPixelFormat(PixelFormat* format) {
    if (!video.primary) return false;
    DDPIXELFORMAT pf{};
    pf.dwSize = sizeof pf;
    if (FAILED(video.primary->GetPixelFormat(&pf)) || !(pf.dwFlags & DDPF_RGB)) return false;
    *format = PixelFormat{pf.dwRGBBitCount, pf.dwRBitMask, pf.dwGBitMask, pf.dwBBitMask};
    return true;
}

bool videoLock(uint8_t** pixels, int* pitch) {
    if (!video.target) return false;
    // Surfaces lost to a mode or task switch come back here; the results do not matter.
    video.primary->Restore();
    if (video.offscreen) video.offscreen->Restore();
    DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    if (FAILED(video.target->Lock(nullptr, &desc, DDLOCK_WAIT, nullptr))) return false;
    *pixels = static_cast<uint8_t*>(desc.lpSurface);
    *pitch = static_cast<int>(desc.lPitch);
    return true;
}

void videoUnlock() {
    if (video.target) video.target->Unlock(nullptr);
}

void videoPresent(bool waitForRefresh) {
    if (video.windowed) {
        blitToWindow();
        return;
    }
    if (video.primary) video.primary->Flip(nullptr, waitForRefresh ? DDFLIP_WAIT : DDFLIP_NOVSYNC);
}

void videoPumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void videoClose() {
    release(video.offscreen);
    // The flip chain's back buffers go with the primary surface.
    release(video.primary);
    release(video.clipper);
    if (video.directDraw) {
        video.directDraw->RestoreDisplayMode();
        video.directDraw->SetCooperativeLevel(video.window, DDSCL_NORMAL);
        release(video.directDraw);
    }
    if (video.window) DestroyWindow(video.window);
    if (video.library) FreeLibrary(video.library);
    video = VideoState{};
}

uint16_t GetAsyncKeyState(int vk) {
    if (vk < 0 || vk >= VK_COUNT) return 0;
    if (!video.window) return recordedKeyState(vk);
    return static_cast<uint16_t>(::GetAsyncKeyState(vk));
}

void ShowCursor(bool show) { ::ShowCursor(show ? TRUE : FALSE); }

void setScreensaverActive(bool active) {
    SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, active ? TRUE : FALSE, nullptr, 0);
}

bool askYesNo(const char* caption, const char* question) {
    return MessageBoxA(nullptr, question, caption, MB_YESNO | MB_ICONQUESTION) != IDNO;
}

void showMessageBox(const char* title, const char* text) {
    MessageBoxA(nullptr, text, title, MB_TASKMODAL);
}

}  // namespace platform
