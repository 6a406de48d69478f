#pragma once
// The viewer's screen as terminal text: laid out for character cells from what the screen
// says (its text shadow), not traced from pixels. The board is 8 x 8 squares of equal size
// with one character a piece, the panels keep their exact strings, pop-up boxes are framed
// text over the board. Only cells that changed are sent.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/game_listing.h"
#include "platform/gfx/text_shadow.h"

namespace vx {

// How a terminal cell looks. Without colour the squares are plain, the dark ones dotted
// where no piece stands, so nothing under a piece is ever in reverse video.
enum class CellStyle : uint8_t { PLAIN, INVERSE, LIGHT_SQUARE, DARK_SQUARE };
// Whose piece a square's cell shows: each side has its own foreground.
enum class PieceOwner : uint8_t { NONE, WHITE, BLACK };

struct TextCell {
    char32_t ch = U' ';
    CellStyle style = CellStyle::PLAIN;
    PieceOwner side = PieceOwner::NONE;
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
    int listColumn = 0;   // the game's header, cues and moves on a large terminal; 0: none
    int listWidth = 0;
};
// Squares grow with the terminal, about 5 : 2 cells so they look square; at least 50 x 20
// (below 80 columns the squares are 3 cells wide and the panel takes what is left). From
// 120 x 36 the right of the screen holds the game listing.
TextLayout LayOutText(int cols, int rows);
constexpr int MIN_TEXT_COLS = 50;
constexpr int MIN_TEXT_ROWS = 20;
// The smallest terminal the text screen fits, as messages name it.
constexpr int TEXT_MIN_COLS = MIN_TEXT_COLS;
constexpr int TEXT_MIN_ROWS = MIN_TEXT_ROWS;
constexpr int LISTING_MIN_COLS = 120;
constexpr int LISTING_MIN_ROWS = 36;

struct TextStyle {
    bool unicode = true;  // chess symbols and box-drawing frames; else letters and +-|
    bool colour = true;   // square colours and a foreground for each side; else plain and dotted
};

// With a listing and room for it: the header, the cues, every move in SAN (White's and
// Black's in two columns, the current half-move highlighted, scrolled to keep it in sight)
// and below the board the comment with all its lines.
TextScreen RenderText(const TextShadow& shadow, const TextLayout& layout, const TextStyle& style,
                      const GameListing* listing = nullptr);

// Output bringing the terminal from `shown` to `next` (same size; an empty `shown` means
// nothing is known and every cell is sent). It leaves the terminal's attributes reset.
std::string TextUpdate(const TextScreen& shown, const TextScreen& next, const TextStyle& style);

}  // namespace vx
