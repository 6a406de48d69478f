#pragma once
// The screen as the graphics layer draws it: one byte a pixel, 0 black, 1 white.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vx {

// A rectangle of pixels, corners inclusive; empty when x2 < x1.
struct PixelArea {
    int x1 = 0;
    int y1 = 0;
    int x2 = -1;
    int y2 = -1;
    bool Empty() const { return x2 < x1 || y2 < y1; }
    // The smallest area holding both.
    void Add(const PixelArea& other) {
        if (other.Empty()) return;
        if (Empty()) {
            *this = other;
            return;
        }
        x1 = std::min(x1, other.x1);
        y1 = std::min(y1, other.y1);
        x2 = std::max(x2, other.x2);
        y2 = std::max(y2, other.y2);
    }
    bool operator==(const PixelArea&) const = default;
};

struct Framebuffer {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // row-major, width * height entries, each 0 or 1
    // Where pixels were written since the backend showing this screen last took it, so a
    // step sends only what it drew; a new screen counts as changed everywhere. Bookkeeping of
    // the showing, not part of the picture, so a backend holding the screen read-only takes it.
    mutable PixelArea changed = {0, 0, width - 1, height - 1};

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void MarkChanged(int x1, int y1, int x2, int y2) { changed.Add({x1, y1, x2, y2}); }
    void MarkAllChanged() { changed = {0, 0, width - 1, height - 1}; }
    // The changed area, now counted as shown.
    PixelArea TakeChanged() const { return std::exchange(changed, PixelArea{}); }
    // The picture only: two screens showing the same pixels are equal.
    bool operator==(const Framebuffer& other) const {
        return width == other.width && height == other.height && pixels == other.pixels;
    }
};

}  // namespace vx
