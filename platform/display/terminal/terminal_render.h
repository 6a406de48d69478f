#pragma once
// Pictures of the framebuffer as terminal output: sixel and kitty images, and Unicode block
// or braille characters; each sends only the part of the screen that changed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/framebuffer.h"

namespace vx {

// The framebuffer scaled to outWidth x outHeight: nearest pixel when enlarging, and when
// shrinking the mean of the pixels covered, ordered-dithered so a checker stays a checker.
class ScaledScreen {
public:
    ScaledScreen(const Framebuffer& screen, int outWidth, int outHeight);
    int Width() const { return outWidth_; }
    int Height() const { return outHeight_; }
    uint8_t At(int x, int y) const;
    // The framebuffer rows and columns that output row y / column x reads.
    int SourceRowBegin(int y) const { return rowBegin_[y]; }
    int SourceRowEnd(int y) const { return rowBegin_[y + 1] > rowBegin_[y] ? rowBegin_[y + 1] : rowBegin_[y] + 1; }
    int SourceColumnBegin(int x) const { return colBegin_[x]; }
    int SourceColumnEnd(int x) const { return colBegin_[x + 1] > colBegin_[x] ? colBegin_[x + 1] : colBegin_[x] + 1; }

private:
    const Framebuffer& screen_;
    int outWidth_, outHeight_;
    std::vector<int> rowBegin_, colBegin_;  // size+1 entries each
};

// Appends the code point in UTF-8 (up to U+FFFF).
void AppendUtf8(std::string& s, unsigned codePoint);

// Output rectangle [x0, x1) x [y0, y1).
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A sixel image (DCS ... ST) of `area` of the scaled screen, colour 0 black and 1 white,
// drawn at the cursor.
std::string EncodeSixel(const ScaledScreen& scaled, PixelRect area);
// The whole framebuffer at scale 1.
std::string EncodeSixel(const Framebuffer& screen);

// The framebuffer at its own size as kitty graphics image `imageId` (replacing an earlier one
// of that id), zlib-compressed RGB, shown at the cursor over cols x rows cells: the terminal
// scales it.
std::string EncodeKittyScreen(const Framebuffer& screen, int cols, int rows, int imageId);
// Edits of that image bringing it from `shown` to `next` (same size): the changed columns
// of each band of rows that changed, at the framebuffer's own size.
std::string KittyScreenUpdate(const Framebuffer& shown, const Framebuffer& next, int imageId);

// Character sets for drawing with text: each character shows a small grid of pixels.
enum class CellGlyphs { QUADRANTS, BRAILLE };
int GlyphColumns(CellGlyphs glyphs);  // pixels a character shows across
int GlyphRows(CellGlyphs glyphs);     // and down
// The UTF-8 character showing `pattern` (bit i = pixel i, row by row from the top left).
std::string GlyphFor(CellGlyphs glyphs, unsigned pattern);

// One pattern a cell, cols x rows cells, from a screen scaled to cols*gx x rows*gy.
std::vector<uint16_t> CellPatterns(const ScaledScreen& scaled, CellGlyphs glyphs);

// Terminal output bringing the cells from `shown` to `next` (same size; a cell of shown at
// UNKNOWN_CELL is always written); the grid's top left is at 1-based (originColumn, originRow).
constexpr uint16_t UNKNOWN_CELL = 0xFFFF;
std::string CellUpdate(const std::vector<uint16_t>& shown, const std::vector<uint16_t>& next, int cols, int rows,
                       int originColumn, int originRow, CellGlyphs glyphs);

}  // namespace vx
