// The SDL2 window backend, built as its own shared object: the framebuffer shown crisp in a
// resizable window, keys turned into the PC codes the viewer compares with, the local clock,
// and a visible bell.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/console/keys.h"
#include "platform/display/sdl/scaled_copy.h"
#include "platform/display/sdl/window_plugin.h"
#include "platform/display/sdl/x11_title.h"

namespace vx {

namespace {

constexpr const char* WINDOW_TITLE = "vxreader";

}  // namespace

extern const int WINDOW_ICON_SIZE;
extern const uint32_t WINDOW_ICON_PIXELS[];

namespace {
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr int BELL_FLASH_MS = 60;
// Room left around the first window for the title bar, borders and panels of the desktop.
constexpr int DESKTOP_MARGIN_X = 32;
constexpr int DESKTOP_MARGIN_Y = 100;
// How far (as a ratio) the shown pixel shape may stray from the monitor's before a smaller
// scale with a truer shape is preferred.
constexpr double ASPECT_TOLERANCE = 1.25;

struct Scale {
    int x = 1;
    int y = 1;
};

// How tall one pixel of this mode was on a 4:3 monitor, in units of its width.
double PixelAspect(int width, int height) { return (3.0 * width) / (4.0 * height); }

// Scaling rule: whole factors per axis, so every framebuffer pixel becomes the same block of
// window pixels (crisp, nearest neighbour). Going from the widest factor that fits down, the
// first horizontal factor x for which some vertical factor y fits with y/x within 25% of the
// monitor's pixel shape wins, with the y nearest that shape (640x200: 2.4, so 1x2, 2x5, 3x7;
// 720x348: 1.55, so 2x3, 3x5). When no factor pair is that close (a small window), 1 across
// and the fitting y nearest the shape; a window smaller than the screen shows it 1x1, cut.
Scale ChooseScale(int width, int height, int areaWidth, int areaHeight) {
    if (width <= 0 || height <= 0) return {};
    const double aspect = PixelAspect(width, height);
    auto error = [aspect](int sx, int sy) { return std::fabs(std::log(sy / (sx * aspect))); };
    const int maxX = areaWidth / width;
    const int maxY = areaHeight / height;
    if (maxX < 1 || maxY < 1) return {};
    for (int sx = maxX; sx >= 1; --sx) {
        int best = 0;
        for (int sy = 1; sy <= maxY; ++sy) {
            if (error(sx, sy) > std::log(ASPECT_TOLERANCE)) continue;
            if (best == 0 || error(sx, sy) < error(sx, best)) best = sy;
        }
        if (best) return {sx, best};
    }
    int best = 1;
    for (int sy = 1; sy <= maxY; ++sy)
        if (error(1, sy) < error(1, best)) best = sy;
    return {1, best};
}

// The scan code of a key that arrives as 0 and a scan code, or 0 for any other key.
int16_t ExtendedScanCode(const SDL_Keysym& key) {
    const bool numLock = (key.mod & KMOD_NUM) != 0;
    switch (key.sym) {
        case SDLK_F1: case SDLK_F2: case SDLK_F3: case SDLK_F4: case SDLK_F5:
        case SDLK_F6: case SDLK_F7: case SDLK_F8: case SDLK_F9: case SDLK_F10:
            return static_cast<int16_t>(SCAN_F1 + (key.sym - SDLK_F1));
        case SDLK_HOME: return SCAN_HOME;
        case SDLK_UP: return SCAN_UP;
        case SDLK_PAGEUP: return SCAN_PGUP;
        case SDLK_LEFT: return (key.mod & KMOD_SHIFT) != 0 ? SCAN_SHIFT_LEFT : SCAN_LEFT;
        case SDLK_RIGHT: return (key.mod & KMOD_SHIFT) != 0 ? SCAN_SHIFT_RIGHT : SCAN_RIGHT;
        case SDLK_END: return SCAN_END;
        case SDLK_DOWN: return SCAN_DOWN;
        case SDLK_PAGEDOWN: return SCAN_PGDN;
        case SDLK_DELETE: return SCAN_DEL;
        default: break;
    }
    // The keypad's navigation keys while Num Lock is off, as on the PC.
    if (!numLock) {
        switch (key.sym) {
            case SDLK_KP_7: return SCAN_HOME;
            case SDLK_KP_8: return SCAN_UP;
            case SDLK_KP_9: return SCAN_PGUP;
            case SDLK_KP_4: return SCAN_LEFT;
            case SDLK_KP_6: return SCAN_RIGHT;
            case SDLK_KP_1: return SCAN_END;
            case SDLK_KP_2: return SCAN_DOWN;
            case SDLK_KP_3: return SCAN_PGDN;
            case SDLK_KP_PERIOD: return SCAN_DEL;
            default: break;
        }
    }
    return 0;
}

class SdlDisplay : public DisplayBackend {
public:
    explicit SdlDisplay(AdapterModes modes) : modes_(modes) {}
    // SDL stays initialised until the process ends: SDL_Quit unloads the X and D-Bus
    // libraries while memory they keep is still held, which leak checkers then report
    // from unknown modules; the process's end frees it all alike.
    ~SdlDisplay() override { DestroyWindow(); }
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    bool OffersMode(int mode) const override { return modes_.Offers(mode); }
    bool Open(const Framebuffer* screen) override;
    bool Close() override;
    void Present() override;
    void SetTitle(const std::string& title) override;

    int16_t GetKey() override;
    bool KeyWaiting() override;
    bool WaitForKey(int timeoutMs) override;
    TimeOfDay GetTime() override;
    void PutChar(char c) override;

private:
    bool CreateWindow(int width, int height);
    void DestroyWindow();
    bool Layout();
    PixelArea Convert(const PixelArea& area, bool inverted);
    void Send(const PixelArea& written);
    void SendAll();
    void Flush();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void HandleKeyDown(const SDL_Keysym& key);
    void HandleTextInput(const SDL_TextInputEvent& event);
    void DrainEvents();
    bool Ready() const { return !codes_.empty() || quitPending_; }

    AdapterModes modes_;
    const Framebuffer* screen_ = nullptr;
    SDL_Window* window_ = nullptr;
    int windowModeWidth_ = 0;             // the mode the window was sized for
    int windowModeHeight_ = 0;
    // Where the framebuffer lands on the window's surface, worked out again on every resize.
    SDL_Surface* surface_ = nullptr;
    Scale scale_;
    int left_ = 0;
    int top_ = 0;
    bool layoutPending_ = true;           // the surface must be laid out and drawn afresh
    bool sendPending_ = false;            // the surface is right but the window lost it
    std::vector<uint32_t> row_;           // one framebuffer row, scaled, as surface pixels
    std::vector<uint8_t> staging_;        // ARGB pixels for a surface of another depth
    std::deque<int16_t> codes_;
    bool quitPending_ = false;
    bool dropNextText_ = false;           // the text an Alt+letter may bring after it
    std::string title_ = WINDOW_TITLE;
};

void SdlDisplay::SetTitle(const std::string& title) {
    if (title == title_) return;
    title_ = title;
    if (!window_) return;
    SDL_SetWindowTitle(window_, title_.c_str());
    SetX11UnicodeTitle(window_, title_.c_str());
}

bool SdlDisplay::Open(const Framebuffer* screen) {
    screen_ = screen;
    layoutPending_ = true;
    // A new mode gets the largest window that suits it on the desktop; the same mode keeps
    // the size the user gave the window.
    if (window_ && screen->width == windowModeWidth_ && screen->height == windowModeHeight_) return true;
    const int displayIndex = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_Rect desk{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(displayIndex < 0 ? 0 : displayIndex, &desk) != 0) desk = {0, 0, 1024, 768};
    const Scale s = ChooseScale(screen->width, screen->height, desk.w - DESKTOP_MARGIN_X, desk.h - DESKTOP_MARGIN_Y);
    const int width = screen->width * s.x, height = screen->height * s.y;
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else if (!CreateWindow(width, height)) {
        screen_ = nullptr;
        return false;
    }
    windowModeWidth_ = screen->width;
    windowModeHeight_ = screen->height;
    // Shown at once, drawn when the program first waits: by then it holds the whole picture.
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    return true;
}

bool SdlDisplay::CreateWindow(int width, int height) {
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 64, 48);
    SetX11UnicodeTitle(window_, title_.c_str());
    // The knight, which X shows from _NET_WM_ICON in task bars and window lists.
    if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(WINDOW_ICON_PIXELS), WINDOW_ICON_SIZE,
                                                               WINDOW_ICON_SIZE, 32, WINDOW_ICON_SIZE * 4,
                                                               SDL_PIXELFORMAT_ARGB8888)) {
        SDL_SetWindowIcon(window_, icon);
        SDL_FreeSurface(icon);
    }
    SDL_StartTextInput();
    return true;
}

void SdlDisplay::DestroyWindow() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    surface_ = nullptr;
    windowModeWidth_ = windowModeHeight_ = 0;
    layoutPending_ = true;
    sendPending_ = false;
}

bool SdlDisplay::Close() {
    DestroyWindow();
    screen_ = nullptr;
    // Events of the closed window (its close button included) belong to the graphics run.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    codes_.clear();
    quitPending_ = false;
    dropNextText_ = false;
    return true;
}

// Fetches the window's surface (a new one after each resize), places the framebuffer on it
// at the best whole scale, centred, and blackens the bars around it.
bool SdlDisplay::Layout() {
    surface_ = window_ ? SDL_GetWindowSurface(window_) : nullptr;
    if (!surface_ || !screen_) return false;
    scale_ = ChooseScale(screen_->width, screen_->height, surface_->w, surface_->h);
    left_ = (surface_->w - screen_->width * scale_.x) / 2;
    top_ = (surface_->h - screen_->height * scale_.y) / 2;
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    row_.clear();
    layoutPending_ = false;
    return true;
}

// Converts one area of the framebuffer into the window's surface at its scale; returns the
// surface area written. A surface of another depth goes through an ARGB copy.
PixelArea SdlDisplay::Convert(const PixelArea& area, bool inverted) {
    if (!screen_ || !surface_ || area.Empty()) return {};
    const bool native = surface_->format->BytesPerPixel == 4;
    const uint32_t on = native ? SDL_MapRGB(surface_->format, 255, 255, 255) : WHITE;
    const uint32_t off = native ? SDL_MapRGB(surface_->format, 0, 0, 0) : BLACK;
    const SurfacePlacement at{left_, top_, scale_.x, scale_.y};
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    PixelArea written;
    if (native) {
        written = CopyScaled(*screen_, area, at, inverted ? off : on, inverted ? on : off,
                             static_cast<uint8_t*>(surface_->pixels), surface_->pitch, surface_->w, surface_->h, row_);
    } else {
        const int pitch = surface_->w * 4;
        staging_.resize(static_cast<size_t>(pitch) * surface_->h);
        written = CopyScaled(*screen_, area, at, inverted ? off : on, inverted ? on : off, staging_.data(), pitch,
                             surface_->w, surface_->h, row_);
        if (!written.Empty()) {
            const int bpp = surface_->format->BytesPerPixel;
            SDL_ConvertPixels(written.x2 - written.x1 + 1, written.y2 - written.y1 + 1, SDL_PIXELFORMAT_ARGB8888,
                              staging_.data() + static_cast<size_t>(written.y1) * pitch + written.x1 * 4, pitch,
                              surface_->format->format,
                              static_cast<uint8_t*>(surface_->pixels) + static_cast<size_t>(written.y1) * surface_->pitch +
                                  written.x1 * bpp,
                              surface_->pitch);
        }
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    return written;
}

// Shows one area of the surface in the window.
void SdlDisplay::Send(const PixelArea& written) {
    if (written.Empty()) return;
    const SDL_Rect sent{written.x1, written.y1, written.x2 - written.x1 + 1, written.y2 - written.y1 + 1};
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
}

// Shows the whole surface, the bars around the picture included.
void SdlDisplay::SendAll() {
    SDL_UpdateWindowSurface(window_);
    sendPending_ = false;
}

void SdlDisplay::Present() {
    if (!screen_ || !window_) return;
    if (layoutPending_) {
        if (!Layout()) return;
        screen_->TakeChanged();
        Convert({0, 0, screen_->width - 1, screen_->height - 1}, false);
        SendAll();
        return;
    }
    const PixelArea written = Convert(screen_->TakeChanged(), false);
    // An exposed window lost more than what changed.
    if (sendPending_) SendAll();
    else Send(written);
}

// Keeps polling callers cheap: nothing is converted or sent unless something changed.
void SdlDisplay::Flush() {
    if (screen_ && (layoutPending_ || sendPending_ || !screen_->changed.Empty())) Present();
}

void SdlDisplay::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitPending_ = true;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window);
            break;
        case SDL_KEYDOWN:
            HandleKeyDown(event.key.keysym);
            break;
        case SDL_TEXTINPUT:
            HandleTextInput(event.text);
            break;
        default:
            break;
    }
}

void SdlDisplay::HandleWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE:
            quitPending_ = true;
            break;
        // Answered once all waiting events are handled, so a burst costs one frame.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
            layoutPending_ = true;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            sendPending_ = true;
            break;
        default:
            break;
    }
}

void SdlDisplay::HandleKeyDown(const SDL_Keysym& key) {
    dropNextText_ = false;
    const bool alt = (key.mod & KMOD_ALT) != 0;
    const bool shift = (key.mod & KMOD_SHIFT) != 0;
    if (alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
        codes_.push_back(0);
        codes_.push_back(AltLetterScanCode(static_cast<char>(key.sym)));
        dropNextText_ = true;
        return;
    }
    if (key.sym == SDLK_TAB && shift) {
        codes_.push_back(0);
        codes_.push_back(SCAN_SHIFT_TAB);
        return;
    }
    switch (key.sym) {
        case SDLK_RETURN: case SDLK_KP_ENTER: codes_.push_back(KEY_ENTER); return;
        case SDLK_ESCAPE: codes_.push_back(KEY_ESC); return;
        case SDLK_BACKSPACE: codes_.push_back(KEY_BACKSPACE); return;
        case SDLK_TAB: codes_.push_back(KEY_TAB); return;
        default: break;
    }
    if (const int16_t scan = ExtendedScanCode(key)) {
        codes_.push_back(0);
        codes_.push_back(scan);
        // Keypad keys with Num Lock off bring no text; this guards layouts that do.
        dropNextText_ = key.sym >= SDLK_KP_1 && key.sym <= SDLK_KP_PERIOD;
    }
}

void SdlDisplay::HandleTextInput(const SDL_TextInputEvent& event) {
    if (dropNextText_) {
        dropNextText_ = false;
        return;
    }
    // The programs compare with ASCII codes only; other characters have no command.
    for (const char* p = event.text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 32 && c < 127) codes_.push_back(static_cast<int16_t>(c));
    }
}

// Handles every waiting event, then shows what they and the program changed, in one frame.
void SdlDisplay::DrainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    Flush();
}

int16_t SdlDisplay::GetKey() {
    if (codes_.empty()) DrainEvents();
    while (codes_.empty()) {
        if (quitPending_) throw QuitRequest{};
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            // The event queue failed for good: no key can ever come.
            quitPending_ = true;
            continue;
        }
        HandleEvent(event);
        DrainEvents();
    }
    const int16_t code = codes_.front();
    codes_.pop_front();
    return code;
}

bool SdlDisplay::KeyWaiting() {
    if (Ready()) return true;
    DrainEvents();
    return Ready();
}

bool SdlDisplay::WaitForKey(int timeoutMs) {
    if (Ready()) return true;
    DrainEvents();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (!Ready()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left))) {
            HandleEvent(event);
            DrainEvents();
        }
    }
    return Ready();
}

TimeOfDay SdlDisplay::GetTime() { return LocalTimeOfDay(); }

void SdlDisplay::PutChar(char c) {
    if (c != 7) return;
    if (isatty(STDERR_FILENO)) {
        std::fputc(7, stderr);
        std::fflush(stderr);
    }
    // A window has no beep: show the frame inverted for a moment instead.
    Flush();
    if (!screen_ || !window_ || layoutPending_) return;
    const PixelArea whole{0, 0, screen_->width - 1, screen_->height - 1};
    Send(Convert(whole, true));
    SDL_Delay(BELL_FLASH_MS);
    Send(Convert(whole, false));
}

// The renderer is this program's choice, not the environment's: the window's own surface
// in plain memory (shared with the X server), so SDL neither probes OpenGL nor starts a
// software rasteriser's threads for a two-colour picture.
void ChooseRendering() {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

// The programs take printable ASCII only, which needs no compose sequences; the locale's
// compose table (thousands of them, parsed when SDL opens the X input method) would add some
// 10 ms to every window's start. A table the user names still rules.
void SkipComposeTable() { setenv("XCOMPOSEFILE", "/dev/null", 0); }

void DropLogMessage(void*, int, SDL_LogPriority, const char*) {}

// While it lives, standard error goes nowhere: the libraries under SDL (X11, Wayland) print
// their complaints about a missing display straight to it, over the terminal the viewer is
// about to draw on instead.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStandardError() {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

}  // namespace

extern "C" __attribute__((visibility("default"))) DisplayBackend* vx_window_create(int abi, AdapterModes modes) {
    if (abi != WINDOW_PLUGIN_ABI) return nullptr;
    ChooseRendering();
    SkipComposeTable();
    SDL_LogSetOutputFunction(DropLogMessage, nullptr);
    QuietStandardError quiet;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    // With no display SDL falls back to drivers that show nothing; those only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (!driver || (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0))) {
        SDL_Quit();
        return nullptr;
    }
    return new SdlDisplay(modes);
}

}  // namespace vx
