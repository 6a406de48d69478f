#include "platform/display/web/web_display.h"

#include <emscripten.h>

#include <climits>

// The page's side of each call is in the module's glue (web/viewer_glue.js).
EM_JS(int, vx_web_take_code, (), { return Module.vxTakeCode(); });
EM_JS(int, vx_web_key_count, (), { return Module.vxKeys.length; });
EM_JS(int, vx_web_replaced, (), { return Module.vxReplaced ? 1 : 0; });
EM_ASYNC_JS(void, vx_web_wait, (int timeoutMs), { await Module.vxWait(timeoutMs); });
EM_JS(void, vx_web_open, (int width, int height), { Module.vxOpen(width, height); });
EM_JS(void, vx_web_show, (const void* pixels, int width, int height, int x, int y, int w, int h),
      { Module.vxShow(pixels, width, height, x, y, w, h); });
EM_JS(void, vx_web_bell, (), { Module.vxBell(); });

namespace vx {

namespace {

// Canvas pixels are RGBA bytes; on the little-endian wasm these are opaque white and black.
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;

}  // namespace

bool WebReplayReplaced() { return vx_web_replaced() != 0; }

bool WebDisplay::OffersMode(int mode) const { return mode == 6 || mode == 8; }

bool WebDisplay::Open(const Framebuffer* screen) {
    screen_ = screen;
    rgba_.assign(static_cast<size_t>(screen->width) * screen->height, BLACK);
    showAll_ = true;
    vx_web_open(screen->width, screen->height);
    return true;
}

bool WebDisplay::Close() {
    if (screen_) Present();
    screen_ = nullptr;
    return true;
}

void WebDisplay::Present() {
    if (!screen_) return;
    PixelArea area = screen_->TakeChanged();
    // A new canvas has nothing on it yet.
    if (showAll_) area = {0, 0, screen_->width - 1, screen_->height - 1};
    showAll_ = false;
    if (area.Empty()) return;
    const int width = screen_->width;
    for (int y = area.y1; y <= area.y2; ++y) {
        const uint8_t* in = &screen_->pixels[static_cast<size_t>(y) * width];
        uint32_t* out = &rgba_[static_cast<size_t>(y) * width];
        for (int x = area.x1; x <= area.x2; ++x) out[x] = in[x] ? WHITE : BLACK;
    }
    vx_web_show(rgba_.data(), width, screen_->height, area.x1, area.y1, area.x2 - area.x1 + 1,
                area.y2 - area.y1 + 1);
}

void WebDisplay::ThrowWhenReplaced() const {
    if (WebReplayReplaced()) throw QuitRequest{};
}

// Shows the screen and gives the page its turn until a key comes or timeoutMs passes
// (negative: no limit); true when a key waits.
bool WebDisplay::WaitForCode(int timeoutMs) {
    ThrowWhenReplaced();
    Present();
    vx_web_wait(timeoutMs);
    ThrowWhenReplaced();
    return KeyWaiting();
}

int16_t WebDisplay::GetKey() {
    for (;;) {
        const int code = vx_web_take_code();
        if (code >= 0) return static_cast<int16_t>(code);
        WaitForCode(-1);
    }
}

bool WebDisplay::KeyWaiting() { return vx_web_key_count() > 0; }

bool WebDisplay::WaitForKey(int timeoutMs) {
    if (KeyWaiting()) return true;
    return WaitForCode(timeoutMs == INT_MAX ? -1 : timeoutMs);
}

TimeOfDay WebDisplay::GetTime() { return LocalTimeOfDay(); }

void WebDisplay::PutChar(char c) {
    if (c == 7) vx_web_bell();
}

}  // namespace vx
