#pragma once
// Copying an area of the framebuffer onto a 32-bit pixel surface, each framebuffer pixel a
// block of whole-number size: what a window step costs, apart from sending it.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/framebuffer.h"

namespace vx {

// Where the framebuffer lies on the surface: its top-left corner (may be off the surface
// when the window is smaller) and the size of one pixel's block.
struct SurfacePlacement {
    int left = 0;
    int top = 0;
    int scaleX = 1;
    int scaleY = 1;
};

// Writes `area` of `screen` onto `pixels` (surfaceWidth x surfaceHeight, `pitch` bytes a
// row) as `white`/`black` values, clipped at the surface's edges; returns the surface area
// written (empty when none). `row` is scratch space kept between calls.
inline PixelArea CopyScaled(const Framebuffer& screen, const PixelArea& area, const SurfacePlacement& at,
                            uint32_t white, uint32_t black, uint8_t* pixels, int pitch, int surfaceWidth,
                            int surfaceHeight, std::vector<uint32_t>& row) {
    if (area.Empty()) return {};
    const int sx = at.scaleX, sy = at.scaleY;
    const int x1 = std::max(0, at.left + area.x1 * sx), x2 = std::min(surfaceWidth, at.left + (area.x2 + 1) * sx);
    const int y1 = std::max(0, at.top + area.y1 * sy), y2 = std::min(surfaceHeight, at.top + (area.y2 + 1) * sy);
    if (x1 >= x2 || y1 >= y2) return {};
    const size_t span = static_cast<size_t>(x2 - x1);
    row.resize(span);
    for (int y = y1; y < y2;) {
        const int fy = (y - at.top) / sy;
        const uint8_t* line = &screen.pixels[static_cast<size_t>(fy) * screen.width];
        size_t i = 0;
        for (int fx = (x1 - at.left) / sx, last = (x2 - 1 - at.left) / sx; fx <= last; ++fx) {
            const uint32_t value = line[fx] ? white : black;
            const int end = std::min(x2, at.left + (fx + 1) * sx);
            for (int x = std::max(x1, at.left + fx * sx); x < end; ++x) row[i++] = value;
        }
        // Every surface row of one framebuffer row is the same.
        for (const int end = std::min(y2, at.top + (fy + 1) * sy); y < end; ++y)
            std::memcpy(pixels + static_cast<size_t>(y) * pitch + static_cast<size_t>(x1) * 4, row.data(), span * 4);
    }
    return {x1, y1, x2 - 1, y2 - 1};
}

}  // namespace vx
