#pragma once
// Drawing with the colour and the fill pattern named in each call. The graphics layer keeps
// both as modal state; the painter sets them for the one operation and leaves the solid mask
// in force afterwards, so no drawing code has to put anything back by hand.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gfx/graphics.h"

namespace vx {

class Painter {
public:
    explicit Painter(Graphics& graphics) : g_(graphics) {}

    // The rectangle with both corners, filled in the colour through the mask.
    void Fill(int x0, int y0, int x1, int y1, int16_t colour, const FillMask& mask = SOLID_FILL) {
        g_.SetColour(colour);
        g_.SetFillMask(mask);
        g_.Rectangle(RECT_FILLED, x0, y0, x1, y1);
        g_.SetFillMask(SOLID_FILL);
    }
    // The rectangle's one-pixel outline in the colour.
    void Frame(int x0, int y0, int x1, int y1, int16_t colour) {
        g_.SetColour(colour);
        g_.Rectangle(RECT_BORDER, x0, y0, x1, y1);
    }
    // Text in the colour with its top-left corner at (x, y).
    void Text(int x, int y, std::string_view text, int16_t colour) {
        g_.SetColour(colour);
        g_.MoveTo(x, y);
        g_.OutText(text);
    }
    void Image(int x, int y, const uint8_t* image, size_t size, int16_t action) { g_.PutImage(x, y, image, size, action); }

private:
    Graphics& g_;
};

}  // namespace vx
