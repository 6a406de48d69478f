#pragma once
// A screen of character cells, and what arranges one from the text shadow. The program that
// knows what its screen means lays it out for a terminal's size; a text display only asks for
// the cells and sends those that changed.
#include <cstdint>
#include <vector>

#include "platform/gfx/text_shadow.h"

namespace vx {

// How a terminal cell looks: plain, reverse video, or on one of two tile backgrounds. Without
// colour the tiles are plain, the dark ones dotted where nothing stands.
enum class CellStyle : uint8_t { PLAIN, INVERSE, LIGHT_TILE, DARK_TILE };
// A tile cell's ink: the bright or the dark foreground, each readable on both tiles.
enum class CellInk : uint8_t { NONE, BRIGHT, DARK };

struct TextCell {
    char32_t ch = U' ';
    CellStyle style = CellStyle::PLAIN;
    CellInk ink = CellInk::NONE;
    bool operator==(const TextCell&) const = default;
};

struct TextScreen {
    int cols = 0, rows = 0;
    std::vector<TextCell> cells;  // row by row
    const TextCell& At(int col, int row) const { return cells[static_cast<size_t>(row) * cols + col]; }
    bool operator==(const TextScreen&) const = default;
};

struct TextStyle {
    bool unicode = true;  // symbols and box-drawing frames; else ASCII letters and +-|
    bool colour = true;   // tile colours and the two inks; else plain and dotted
};

class TextArranger {
public:
    virtual ~TextArranger() = default;
    // The smallest terminal the arrangement fits.
    virtual int MinimumCols() const = 0;
    virtual int MinimumRows() const = 0;
    // Grows whenever what the arranger adds to the shadow changes.
    virtual uint64_t Version() const = 0;
    // The screen on cols x rows cells (at least the minimum).
    virtual TextScreen Arrange(const TextShadow& shadow, int cols, int rows, const TextStyle& style) const = 0;
};

}  // namespace vx
