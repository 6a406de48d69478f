#pragma once
// The viewer's screen as terminal text: laid out for character cells from what the screen
// says (its text shadow), not traced from pixels. The board is 8 x 8 squares of equal size
// with one character a piece, the panels keep their exact strings, pop-up boxes are framed
// text over the board. Only cells that changed are sent.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_shadow.h"

namespace vx {

// How a terminal cell looks; square colours give way to reverse video without colour.
enum class CellStyle : uint8_t { PLAIN, INVERSE, LIGHT_SQUARE, DARK_SQUARE };

struct TextCell {
    char32_t ch = U' ';
    CellStyle style = CellStyle::PLAIN;
    bool operator==(const TextCell&) const = default;
};

struct TextScreen {
    int cols = 0, rows = 0;
    std::vector<TextCell> cells;  // row by row
    const TextCell& At(int col, int row) const { return cells[static_cast<size_t>(row) * cols + col]; }
    bool operator==(const TextScreen&) const = default;
};

// Where things go on a terminal of cols x rows, 0-based cells.
struct TextLayout {
    bool usable = false;
    int cols = 0, rows = 0;
    int squareWidth = 0, squareHeight = 0;
    int boardColumn = 0;  // the board's first column; its first row is 0
    int rankColumn = 0;   // the rank digits beside the board
    int fileRow = 0;      // the file letters below it
    int panelColumn = 0;  // what the screen shows right of the board
    int bottomRow = 0;    // and below it (the comment lines)
};
// The smallest terminal the text screen fits.
constexpr int TEXT_MIN_COLS = 80;
constexpr int TEXT_MIN_ROWS = 20;

// Squares grow with the terminal, about 5 : 2 cells so they look square; at least 80 x 20.
TextLayout LayOutText(int cols, int rows);

struct TextStyle {
    bool unicode = true;  // chess symbols and box-drawing frames; else letters and +-|
    bool colour = true;   // square colours; else reverse video for light squares
};

TextScreen RenderText(const TextShadow& shadow, const TextLayout& layout, const TextStyle& style);

// Output bringing the terminal from `shown` to `next` (same size; an empty `shown` means
// nothing is known and every cell is sent). It leaves the terminal's attributes reset.
std::string TextUpdate(const TextScreen& shown, const TextScreen& next, const TextStyle& style);

}  // namespace vx
