// The window and what stands in for the display surfaces, and the translation of the video layer's
// events into window messages and key state. Frames reach the screen either through a renderer
// that draws in hardware (a streaming texture) or, where none does, through the window's own
// surface; both have the window's pixel format, so the frame converter writes pixels the screen
// takes as they are. Input already held when the window takes it is read from the window system
// and counted too. Main thread only.
#include "platform/video.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/keys.h"
#include "platform/sdl/held_input.h"
#include "platform/sdl/presentation.h"
#include "platform/sharp_scale.h"

namespace platform {
namespace {

struct VideoState {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;  // none when frames go to the window's surface
    SDL_Texture* texture = nullptr;
    SDL_Texture* enlarged = nullptr;  // the frame at enlargement times its size, or none
    int enlargement = 0;
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
    int width = 0;
    int height = 0;
    bool vsync = false;
    RefreshPacing pacing;
    // Without a renderer: the surface the picture was last placed on and where it shows there.
    // A frame at its own size is written into the surface itself, any other into `staging` and
    // scaled from there.
    SDL_Surface* surface = nullptr;
    Placement picture;
    bool direct = false;
    std::vector<uint8_t> staging;
    SharpScale scale;
    bool sendWhole = false;  // the bars too: the surface is new or was exposed
    WindowProc proc = nullptr;
    std::string failure;  // why the last open failed
    bool focusSeen = false;
    HeldInput pressedAtOpen;  // what pressHeldInput pressed and no release has cleared yet
};
VideoState video;

int virtualKey(SDL_Keycode key) {
    if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
    switch (key) {
        case SDLK_ESCAPE:
            return VK_ESCAPE;
        case SDLK_PAGEUP:
            return VK_PRIOR;
        case SDLK_PAGEDOWN:
            return VK_NEXT;
        case SDLK_END:
            return VK_END;
        case SDLK_HOME:
            return VK_HOME;
        case SDLK_LEFT:
            return VK_LEFT;
        case SDLK_UP:
            return VK_UP;
        case SDLK_RIGHT:
            return VK_RIGHT;
        case SDLK_DOWN:
            return VK_DOWN;
        default:
            break;
    }
    if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
    return -1;
}

void send(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (video.proc) video.proc(video.window, message, wParam, lParam);
}

// With a logical size the event coordinates are frame pixels, but the letterbox bars give values
// outside the frame: clamp them onto it.
intptr_t pointParam(int x, int y) {
    x = x < 0 ? 0 : (x >= video.width ? video.width - 1 : x);
    y = y < 0 ? 0 : (y >= video.height ? video.height - 1 : y);
    return static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | static_cast<uint32_t>(x));
}

// A point in window pixels. The renderer's logical size gives mouse events in frame pixels
// already; on the window's surface they are the window's and are brought onto the picture here.
intptr_t windowPointParam(int x, int y) {
    if (video.renderer) {
        float frameX = 0, frameY = 0;
        SDL_RenderWindowToLogical(video.renderer, x, y, &frameX, &frameY);
        return pointParam(static_cast<int>(frameX), static_cast<int>(frameY));
    }
    const Placement& p = video.picture;
    if (p.width <= 0 || p.height <= 0) return pointParam(x, y);
    return pointParam((x - p.x) * video.width / p.width, (y - p.y) * video.height / p.height);
}

intptr_t eventPointParam(int x, int y) {
    return video.renderer ? pointParam(x, y) : windowPointParam(x, y);
}

// ---- Input held before the window took it ----

// Keys and buttons the server reports down count as pressed now, held and newly pressed as by a
// real press, but without a key-down message: a key held through the start is no command.
void pressHeldInput() {
    HeldInput held;
    if (!readHeldInput(video.window, &held)) return;
    for (int vk = 0; vk < VK_COUNT; ++vk) {
        if (!held.keys[vk]) continue;
        keyEvent(vk, true);
        video.pressedAtOpen.keys[vk] = true;
    }
    intptr_t at = windowPointParam(held.x, held.y);
    if (held.leftButton) send(WM_LBUTTONDOWN, 0, at);
    if (held.rightButton) send(WM_RBUTTONDOWN, 0, at);
    video.pressedAtOpen.leftButton |= held.leftButton;
    video.pressedAtOpen.rightButton |= held.rightButton;
}

bool anyDown(const HeldInput& input) {
    for (bool down : input.keys)
        if (down) return true;
    return input.leftButton || input.rightButton;
}

// The video layer drops the release of a press it never saw, so what pressHeldInput pressed is
// released here once the server reports it up. Only asks the server while something is held.
void releaseHeldInput() {
    HeldInput& pressed = video.pressedAtOpen;
    if (!anyDown(pressed)) return;
    HeldInput now;  // a server that cannot be asked any more holds nothing
    readHeldInput(video.window, &now);
    for (int vk = 0; vk < VK_COUNT; ++vk) {
        if (!pressed.keys[vk] || now.keys[vk]) continue;
        keyEvent(vk, false);
        pressed.keys[vk] = false;
    }
    intptr_t at = windowPointParam(now.x, now.y);
    if (pressed.leftButton && !now.leftButton) send(WM_LBUTTONUP, 0, at);
    if (pressed.rightButton && !now.rightButton) send(WM_RBUTTONUP, 0, at);
    pressed.leftButton &= now.leftButton;
    pressed.rightButton &= now.rightButton;
}

// ---- Events to messages ----

void dispatch(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            send(WM_CLOSE, 0, 0);
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                if (!video.focusSeen) pressHeldInput();
                video.focusSeen = true;
                send(WM_ACTIVATEAPP, 1, 0);
            }
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) send(WM_ACTIVATEAPP, 0, 0);
            if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
                video.sendWhole = true;
                send(WM_PAINT, 0, 0);
            }
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) send(WM_CLOSE, 0, 0);
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            int vk = virtualKey(e.key.keysym.sym);
            if (vk < 0 || e.key.repeat) break;
            keyEvent(vk, e.type == SDL_KEYDOWN);
            if (e.type == SDL_KEYDOWN) send(WM_KEYDOWN, static_cast<uintptr_t>(vk), 0);
            break;
        }
        case SDL_MOUSEMOTION:
            send(WM_MOUSEMOVE, 0, eventPointParam(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            intptr_t at = eventPointParam(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT)
                send(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, at);
            if (e.button.button == SDL_BUTTON_RIGHT)
                send(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, at);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (y == 0) break;
            // One message per event, carrying the delta in the high word as the system sends it.
            int16_t delta = static_cast<int16_t>(y * WHEEL_DELTA);
            send(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16, 0);
            break;
        }
        default:
            break;
    }
}

// The display the pointer is on when the program starts: the one its user is looking at.
int startDisplay() {
    int x = 0, y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_Point pointer{x, y};
    for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_PointInRect(&pointer, &bounds)) return d;
    }
    return 0;
}

// A window shows the frame enlarged by the largest whole factor that the display's usable area
// (less the panels) holds, so its pixels stay sharp squares on a large screen.
int windowFactor(int display, int width, int height) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / width, usable.h / height));
}

// ---- Ways of presenting ----

// Only a renderer whose drawing the graphics hardware does: the video layer calls Mesa's software
// rasterizers (virtual machines, remote desktops, servers without a graphics driver) accelerated
// too, so an OpenGL renderer is asked for its driver's name.
bool rendersInHardware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !(info.flags & SDL_RENDERER_ACCELERATED))
        return false;
    if (std::strncmp(info.name, "opengl", 6) != 0) return true;
    constexpr unsigned GL_RENDERER = 0x1F01;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(GL_RENDERER) : nullptr;
    return !softwareRasterizer(reinterpret_cast<const char*>(name));
}

// Whether every channel of a 32-bit format is a whole byte, as the sharp scaler mixes them.
bool byteChannels(const SDL_PixelFormat* f) {
    auto whole = [](Uint32 mask) {
        return mask == 0 || mask == 0xFF || mask == 0xFF00 || mask == 0xFF0000 ||
               mask == 0xFF000000;
    };
    return f->BytesPerPixel == 4 && whole(f->Rmask) && whole(f->Gmask) && whole(f->Bmask);
}

// Takes the window's surface as it is now and places the picture on it, bars cleared; false when
// there is none or the picture would need scaling in a format the scaler does not mix.
bool placeOnSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(video.window);
    if (!surface) return false;
    // A window resized to another size has a new surface, which may lie where the old one was.
    const Placement p = letterbox(video.width, video.height, surface->w, surface->h);
    if (surface == video.surface && p.width == video.picture.width &&
        p.height == video.picture.height)
        return true;
    const bool direct = p.width == video.width && p.height == video.height;
    if (!direct && !byteChannels(surface->format)) return false;
    video.surface = surface;
    video.picture = p;
    video.direct = direct;
    video.format = surface->format->format;
    if (!direct) {
        video.staging.resize(static_cast<size_t>(video.width) * video.height * 4);
        sharpScaleSetup(video.scale, video.width, video.height, p.width, p.height);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    video.sendWhole = true;
    return true;
}

bool createStreamingTexture() {
    SDL_RenderSetLogicalSize(video.renderer, video.width, video.height);
    video.format = SDL_GetWindowPixelFormat(video.window);
    if (video.format == SDL_PIXELFORMAT_UNKNOWN) return false;
    video.texture = SDL_CreateTexture(video.renderer, video.format, SDL_TEXTUREACCESS_STREAMING,
                                      video.width, video.height);
    if (!video.texture) return false;
    SDL_SetTextureScaleMode(video.texture, SDL_ScaleModeNearest);
    return true;
}

// A renderer that draws in hardware is kept. Without one, a renderer would redraw every pixel on
// the processor (an OpenGL rasterizer took a quarter of a core at 800 x 600, the video layer's
// software renderer clears and copies the frame once more), so the frame goes to the window's
// surface, which is sent to the window system as it is. The video layer's software renderer
// remains for formats the sharp scaler cannot mix at sizes that need it.
bool chooseWayToPresent() {
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED);
    if (video.renderer && rendersInHardware(video.renderer)) return createStreamingTexture();
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    video.renderer = nullptr;
    if (placeOnSurface()) return true;
    video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
    return video.renderer && createStreamingTexture();
}

bool createWindow(const char* title, int width, int height, bool windowed, bool borderless) {
    // Full screen takes the desktop as it is: the display mode never changes.
    Uint32 flags =
        windowed ? (borderless ? SDL_WINDOW_BORDERLESS : 0) : SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The full-screen window is made as large as its display from the start: where no window
    // manager enlarges it, it would otherwise stay at the frame's size, drawn as if full screen.
    const int display = startDisplay();
    const int factor = windowed ? windowFactor(display, width, height) : 1;
    SDL_Rect place{static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)),
                   static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(display)), width * factor,
                   height * factor};
    if (!windowed) SDL_GetDisplayBounds(display, &place);
    video.window = SDL_CreateWindow(title, place.x, place.y, place.w, place.h, flags);
    if (!video.window) return false;
    SDL_DisplayMode mode;
    video.pacing.period = refreshPeriod(
        SDL_GetDesktopDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0);
    return chooseWayToPresent();
}

// Sharp scaling for outputs larger than the frame: the frame is first enlarged without filtering
// by the whole factor that reaches the output's size, so each of its pixels becomes a uniform
// block, and only that picture is brought to the letterboxed size with linear filtering, which
// then blends no more than the blocks' edges. Kept while the output's size holds; without render
// targets the frame is scaled in one step.
void fitEnlargement() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(video.renderer, &w, &h) != 0) return;
    const double scale = std::min(double(w) / video.width, double(h) / video.height);
    const int factor = enlargementFactor(scale);
    if (factor == video.enlargement) return;
    if (video.enlarged) SDL_DestroyTexture(video.enlarged);
    video.enlarged = nullptr;
    video.enlargement = factor;
    if (factor == 1 || !SDL_RenderTargetSupported(video.renderer)) return;
    video.enlarged = SDL_CreateTexture(video.renderer, video.format, SDL_TEXTUREACCESS_TARGET,
                                       video.width * factor, video.height * factor);
    if (video.enlarged) SDL_SetTextureScaleMode(video.enlarged, SDL_ScaleModeLinear);
}

constexpr const char* NO_DISPLAY =
    "no display could be opened: run it in a graphical session, or set DISPLAY (X11) or "
    "WAYLAND_DISPLAY to one that answers";
constexpr const char* NO_WINDOW = "the display has no window of 800 x 600 in a format to draw in";

// Only a real display counts: the video layer would fall back to drivers that draw where nobody
// sees them, and the program would run on unseen. Those are taken only when the environment names
// a driver itself (tests do). Without a runtime folder no compositor can be reached, and asking
// for one would only print an error.
void chooseRealDrivers() {
    if (SDL_getenv("SDL_VIDEODRIVER")) return;
    SDL_SetHint(SDL_HINT_VIDEODRIVER,
                SDL_getenv("XDG_RUNTIME_DIR") ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
}

}  // namespace

const char* videoFailure() {
    return video.failure.c_str();
}

bool videoOpen(const char* title, int width, int height, bool windowed, bool borderless,
               WindowProc proc) {
    video.width = width;
    video.height = height;
    video.proc = proc;
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Interrupt and termination signals keep their default effect: they end the process rather
    // than arrive as a close request, which the program may be told to ignore.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A window's surface is then the window system's own image, not a texture of a renderer that
    // may itself draw on the processor.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    chooseRealDrivers();
    // The layer's own words follow ours: they tell which display it tried and why it gave up.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        video.failure = std::string(NO_DISPLAY) + " (" + SDL_GetError() + ")";
        return false;
    }
    if (!createWindow(title, width, height, windowed, borderless)) {
        video.failure = std::string(NO_WINDOW) + " (" + SDL_GetError() + ")";
        return false;
    }
    video.failure.clear();
    SDL_ShowWindow(video.window);
    SDL_RaiseWindow(video.window);
    // The window is ours and in front once created: say so, as an activation would.
    send(WM_ACTIVATEAPP, 1, 0);
    pressHeldInput();
    return true;
}

bool videoPixelFormat(PixelFormat* format) {
    if (!video.window || SDL_ISPIXELFORMAT_INDEXED(video.format) ||
        SDL_ISPIXELFORMAT_FOURCC(video.format))
        return false;
    int bpp = 0;
    Uint32 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_PixelFormatEnumToMasks(video.format, &bpp, &r, &g, &b, &a)) return false;
    *format = PixelFormat{static_cast<uint32_t>(SDL_BYTESPERPIXEL(video.format) * 8), r, g, b};
    return true;
}

bool videoLock(uint8_t** pixels, int* pitch) {
    if (!video.renderer) {
        // The surface is fetched again each frame: a resized window has a new one.
        if (!video.window || !placeOnSurface()) return false;
        if (!video.direct) {
            *pixels = video.staging.data();
            *pitch = video.width * 4;
            return true;
        }
        SDL_Surface* s = video.surface;
        *pixels = static_cast<uint8_t*>(s->pixels) + video.picture.y * s->pitch +
                  video.picture.x * s->format->BytesPerPixel;
        *pitch = s->pitch;
        return true;
    }
    if (!video.texture) return false;
    void* p = nullptr;
    if (SDL_LockTexture(video.texture, nullptr, &p, pitch) != 0) return false;
    *pixels = static_cast<uint8_t*>(p);
    return true;
}

void videoUnlock() {
    if (video.texture) SDL_UnlockTexture(video.texture);
}

namespace {

// Where the refresh is not waited for (no vertical sync on the X server, some drivers, the
// window's surface), frames still go out no faster than the display shows them.
void waitForRefreshDue() {
    const double now = static_cast<double>(SDL_GetPerformanceCounter()) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
    const double wait = waitForDue(video.pacing, now);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void presentSurface() {
    if (!video.surface) return;
    SDL_Surface* s = video.surface;
    if (!video.direct)
        sharpScale(video.scale, video.staging.data(), video.width * 4,
                   static_cast<uint8_t*>(s->pixels) + video.picture.y * s->pitch +
                       video.picture.x * 4,
                   s->pitch);
    if (video.sendWhole) {
        SDL_UpdateWindowSurface(video.window);
        video.sendWhole = false;
        return;
    }
    const SDL_Rect shown{video.picture.x, video.picture.y, video.picture.width,
                         video.picture.height};
    SDL_UpdateWindowSurfaceRects(video.window, &shown, 1);
}

void presentRendered(bool waitForRefresh) {
    if (waitForRefresh != video.vsync) {
        SDL_RenderSetVSync(video.renderer, waitForRefresh ? 1 : 0);
        video.vsync = waitForRefresh;
    }
    fitEnlargement();
    SDL_Texture* shown = video.texture;
    if (video.enlarged) {
        // The logical size would letterbox the enlargement inside its own target too: it holds
        // for the window only.
        SDL_RenderSetLogicalSize(video.renderer, 0, 0);
        if (SDL_SetRenderTarget(video.renderer, video.enlarged) == 0) {
            SDL_RenderCopy(video.renderer, video.texture, nullptr, nullptr);
            SDL_SetRenderTarget(video.renderer, nullptr);
            shown = video.enlarged;
        }
        SDL_RenderSetLogicalSize(video.renderer, video.width, video.height);
    }
    // The logical size letterboxes the picture; the bars stay black.
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    SDL_RenderCopy(video.renderer, shown, nullptr, nullptr);
    SDL_RenderPresent(video.renderer);
}

}  // namespace

void videoPresent(bool waitForRefresh) {
    if (!video.window) return;
    if (waitForRefresh) waitForRefreshDue();
    if (video.renderer)
        presentRendered(waitForRefresh);
    else
        presentSurface();
}

void videoPumpMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) dispatch(e);
    releaseHeldInput();
}

void videoClose() {
    if (video.enlarged) SDL_DestroyTexture(video.enlarged);
    if (video.texture) SDL_DestroyTexture(video.texture);
    if (video.renderer) SDL_DestroyRenderer(video.renderer);
    if (video.window) SDL_DestroyWindow(video.window);
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video = VideoState{};
}

void ShowCursor(bool show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void setScreensaverActive(bool active) {
    if (active)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool askYesNo(const char* caption, const char* question) {
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
    };
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION, nullptr, caption, question, 2, buttons, nullptr};
    int answer = 1;
    if (SDL_ShowMessageBox(&box, &answer) != 0) return true;
    return answer == 1;
}

void showMessageBox(const char* title, const char* text) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr) != 0)
        std::fprintf(stderr, "%s: %s\n", title, text);
}

}  // namespace platform
