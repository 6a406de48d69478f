#pragma once
// The screen as the graphics layer draws it: one byte a pixel, 0 black, 1 white.
#include <cstdint>
#include <vector>

namespace vx {

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row-major, width * height entries, each 0 or 1

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    bool operator==(const Framebuffer&) const = default;
};

}  // namespace vx
