#pragma once
// An animated GIF decoded back with giflib: each frame as the whole picture it shows.
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/framebuffer.h"

namespace vx::test {

struct GifAnimation {
    int width = 0;
    int height = 0;
    bool loopsForever = false;
    std::vector<Framebuffer> frames;   // composed: each drawn over the one before, 0/1 pixels
    std::vector<int> delays;           // hundredths of a second, per frame
    std::vector<int> frameAreas;       // pixels each frame's own rectangle holds
};

std::optional<GifAnimation> ReadGifAnimation(const std::string& path, std::string* error = nullptr);

// The screen as the GIF shows it: every row repeated.
Framebuffer RepeatRows(const Framebuffer& screen, int repeat);

}  // namespace vx::test
