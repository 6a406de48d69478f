// The SDL2 window backend: the framebuffer shown crisp in a resizable window, keys turned
// into the PC codes the viewer compares with, the local clock, and a visible bell.
#include "platform/sdl_display.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <deque>
#include <vector>

#include "platform/keys.h"

namespace vx {

namespace {

constexpr const char* WINDOW_TITLE = "vxreader";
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
        case SDLK_LEFT: return SCAN_LEFT;
        case SDLK_RIGHT: return SCAN_RIGHT;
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

    int16_t GetKey() override;
    bool KeyWaiting() override;
    bool WaitForKey(int timeoutMs) override;
    TimeOfDay GetTime() override;
    void PutChar(char c) override;

private:
    bool CreateWindow(int width, int height);
    void DestroyWindow();
    void Render(bool inverted);
    void PresentIfChanged();
    void HandleEvent(const SDL_Event& event);
    void DrainEvents();
    bool Ready() const { return !codes_.empty() || quitPending_; }

    AdapterModes modes_;
    const Framebuffer* screen_ = nullptr;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0;
    int textureHeight_ = 0;
    std::vector<uint32_t> upload_;        // the framebuffer as texture pixels
    std::vector<uint8_t> shownPixels_;    // the framebuffer as last presented
    int shownWidth_ = 0;
    std::deque<int16_t> codes_;
    bool quitPending_ = false;
    bool dropNextText_ = false;           // the text an Alt+letter may bring after it
};

bool SdlDisplay::Open(const Framebuffer* screen) {
    // A new mode gets the largest window that suits it on the desktop; the same mode keeps
    // the size the user gave the window.
    if (window_ && screen->width == textureWidth_ && screen->height == textureHeight_) {
        screen_ = screen;
        Present();
        return true;
    }
    const int displayIndex = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
    SDL_Rect desk{0, 0, 1024, 768};
    if (SDL_GetDisplayUsableBounds(displayIndex < 0 ? 0 : displayIndex, &desk) != 0) desk = {0, 0, 1024, 768};
    const Scale s = ChooseScale(screen->width, screen->height, desk.w - DESKTOP_MARGIN_X, desk.h - DESKTOP_MARGIN_Y);
    const int width = screen->width * s.x, height = screen->height * s.y;
    if (window_) {
        SDL_SetWindowSize(window_, width, height);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    } else if (!CreateWindow(width, height)) {
        return false;
    }
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen->width,
                                 screen->height);
    if (!texture_) {
        DestroyWindow();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    textureWidth_ = screen->width;
    textureHeight_ = screen->height;
    screen_ = screen;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    Present();
    return true;
}

bool SdlDisplay::CreateWindow(int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window_ = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    SDL_SetWindowMinimumSize(window_, 64, 48);
    // Software rendering is plenty for a two-colour picture and needs no GL driver (whose
    // threads and start-up would cost more than the drawing); SDL_RENDER_DRIVER still rules.
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
        DestroyWindow();
        return false;
    }
    SDL_StartTextInput();
    return true;
}

void SdlDisplay::DestroyWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    textureWidth_ = textureHeight_ = 0;
    shownPixels_.clear();
    shownWidth_ = 0;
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

void SdlDisplay::Render(bool inverted) {
    if (!renderer_ || !texture_ || !screen_) return;
    const int w = screen_->width, h = screen_->height;
    if (w != textureWidth_ || h != textureHeight_) return;
    upload_.resize(static_cast<size_t>(w) * h);
    const uint32_t on = inverted ? BLACK : WHITE, off = inverted ? WHITE : BLACK;
    for (size_t i = 0; i < upload_.size(); ++i) upload_[i] = screen_->pixels[i] ? on : off;
    SDL_UpdateTexture(texture_, nullptr, upload_.data(), w * static_cast<int>(sizeof(uint32_t)));

    int outW = 0, outH = 0;
    if (SDL_GetRendererOutputSize(renderer_, &outW, &outH) != 0) SDL_GetWindowSize(window_, &outW, &outH);
    const Scale s = ChooseScale(w, h, outW, outH);
    const SDL_Rect target{(outW - w * s.x) / 2, (outH - h * s.y) / 2, w * s.x, h * s.y};
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

void SdlDisplay::Present() {
    if (!screen_) return;
    Render(false);
    shownPixels_ = screen_->pixels;
    shownWidth_ = screen_->width;
}

// Keeps polling callers cheap: the frame is uploaded only when the program drew something.
void SdlDisplay::PresentIfChanged() {
    if (screen_ && (screen_->width != shownWidth_ || screen_->pixels != shownPixels_)) Present();
}

void SdlDisplay::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitPending_ = true;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quitPending_ = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    if (screen_) Present();
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN: {
            dropNextText_ = false;
            const SDL_Keysym& key = event.key.keysym;
            const bool alt = (key.mod & KMOD_ALT) != 0;
            const bool shift = (key.mod & KMOD_SHIFT) != 0;
            if (alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
                codes_.push_back(0);
                codes_.push_back(AltLetterScanCode(static_cast<char>(key.sym)));
                dropNextText_ = true;
                break;
            }
            if (key.sym == SDLK_TAB && shift) {
                codes_.push_back(0);
                codes_.push_back(SCAN_SHIFT_TAB);
                break;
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
            break;
        }
        case SDL_TEXTINPUT:
            if (dropNextText_) {
                dropNextText_ = false;
                break;
            }
            // The programs compare with ASCII codes only; other characters have no command.
            for (const char* p = event.text.text; *p; ++p) {
                const auto c = static_cast<unsigned char>(*p);
                if (c >= 32 && c < 127) codes_.push_back(static_cast<int16_t>(c));
            }
            break;
        default:
            break;
    }
}

void SdlDisplay::DrainEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

int16_t SdlDisplay::GetKey() {
    if (codes_.empty()) {
        PresentIfChanged();
        DrainEvents();
    }
    while (codes_.empty()) {
        if (quitPending_) throw QuitRequest{};
        SDL_Event event;
        if (!SDL_WaitEvent(&event)) {
            // The event queue failed for good: no key can ever come.
            quitPending_ = true;
            continue;
        }
        HandleEvent(event);
    }
    const int16_t code = codes_.front();
    codes_.pop_front();
    return code;
}

bool SdlDisplay::KeyWaiting() {
    if (Ready()) return true;
    PresentIfChanged();
    DrainEvents();
    return Ready();
}

bool SdlDisplay::WaitForKey(int timeoutMs) {
    if (Ready()) return true;
    PresentIfChanged();
    DrainEvents();
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    while (!Ready()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left))) HandleEvent(event);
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
    if (!screen_) return;
    Render(true);
    SDL_Delay(BELL_FLASH_MS);
    Present();
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_CHECKED 1
#endif
#endif
#if VX_LEAK_CHECKED
// D-Bus, which SDL talks to for its input methods, drops a read buffer it never frees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif

std::unique_ptr<DisplayBackend> CreateSdlDisplay(AdapterModes modes) {
    // Nothing names a window system: don't let SDL probe for one (and complain on stderr).
    const bool windowSystem = SDL_getenv("DISPLAY") || SDL_getenv("WAYLAND_DISPLAY") ||
                              SDL_getenv("XDG_RUNTIME_DIR") || SDL_getenv("SDL_VIDEODRIVER");
    if (!windowSystem) return nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return nullptr;
    // With no display SDL falls back to drivers that show nothing; those only when asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool invisible = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
    if (!driver || (invisible && !(asked && SDL_strcasecmp(asked, driver) == 0))) {
        SDL_Quit();
        return nullptr;
    }
    return std::make_unique<SdlDisplay>(modes);
}

}  // namespace vx
