#pragma once
// A viewer context on a 640 x 200 headless screen with the built-in piece pictures, keys from
// a list, and a copy of the screen each time a key is asked for (what a waiting box shows).
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "platform/console/keys.h"
#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/entry_field.h"

namespace vx::test {

class ListConsole : public Console {
public:
    explicit ListConsole(const Graphics* g) : graphics_(g) {}
    int16_t GetKey() override {
        if (graphics_) screens.push_back(graphics_->Screen());
        if (keys.empty()) throw QuitRequest{};
        const int16_t k = keys.front();
        keys.pop_front();
        return k;
    }
    bool KeyWaiting() override { return !keys.empty(); }
    bool WaitForKey(int) override { return !keys.empty(); }
    TimeOfDay GetTime() override { return {}; }
    void PutChar(char c) override {
        if (c == KEY_BEL) ++bells;
    }

    std::deque<int16_t> keys;
    std::vector<Framebuffer> screens;  // the screen at every key request
    int bells = 0;

private:
    const Graphics* graphics_;
};

class DisplayTest : public ::testing::Test {
protected:
    explicit DisplayTest(int16_t mode = MODE_CGA_HIRES)
        : display_(HeadlessDisplay::Options{}), graphics_(&display_), console_(&graphics_) {
        graphics_.SetVideoMode(mode);
        vx_ = std::make_unique<ViewerContext>(graphics_, console_);
        graphics_.GetVideoConfig(vx_->display.screenWidth, vx_->display.screenHeight);
        vx_->display.charWidth = 8;
        vx_->display.charHeight = 10;
        LoadPieceImages(vx_->display);
        AllocateEntryFields(vx_->display);
    }

    // The viewer's own font from the build, as the program selects it.
    bool LoadFont() {
        graphics_.SetFontDirectories({BinDir()});
        if (graphics_.RegisterFonts("*.FON") <= 0 || graphics_.SetFont("t'courier'h3w2b") != 0) return false;
        graphics_.GetFontInfo(vx_->display.charWidth, vx_->display.charHeight);
        return true;
    }

    // Keys: characters as themselves; extended keys as 0 and the scan code.
    void Keys(std::initializer_list<int16_t> codes) { console_.keys.insert(console_.keys.end(), codes); }

    const Framebuffer& Screen() const { return graphics_.Screen(); }
    uint8_t Pixel(int x, int y) const { return graphics_.Screen().At(x, y); }

    ViewerContext& vx() { return *vx_; }
    const ViewerContext& vx() const { return *vx_; }

    HeadlessDisplay display_;
    Graphics graphics_;
    ListConsole console_;
    std::unique_ptr<ViewerContext> vx_;
};

// Pixels of the rectangle (inclusive) as rows of '#' (white) and '.' (black), for messages.
inline std::string Area(const Framebuffer& f, int x1, int y1, int x2, int y2) {
    std::string s;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) s += f.At(x, y) ? '#' : '.';
        s += '\n';
    }
    return s;
}

// Number of pixels that differ inside the rectangle, or in the whole screen.
inline int Differences(const Framebuffer& a, const Framebuffer& b, int x1, int y1, int x2, int y2) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) n += a.At(x, y) != b.At(x, y);
    return n;
}
inline int Differences(const Framebuffer& a, const Framebuffer& b) {
    return Differences(a, b, 0, 0, a.width - 1, a.height - 1);
}

}  // namespace vx::test
