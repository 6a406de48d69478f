// The commander's screen as cells in memory.
#include "platform/textscreen/text_screen.h"

#include "platform/textscreen/text_cells.h"

namespace vx {

// The constructor relies on this to size cells_ as well as blank it, so rows_ must already be set.
void TextScreen::Clear() {
    cells_.assign(static_cast<size_t>(TEXT_COLUMNS * rows_), U' ');
    column_ = row_ = 1;
}

void TextScreen::GoTo(int column, int row) {
    // Out-of-range values are pinned to the nearest edge: GoTo(0, 99) on 25 rows gives column 1,
    // row 25.
    column_ = column < 1 ? 1 : column > TEXT_COLUMNS ? TEXT_COLUMNS : column;
    row_ = row < 1 ? 1 : row > rows_ ? rows_ : row;
}

void TextScreen::Write(std::string_view text) {
    for (char32_t c : TextCells(text)) {
        if (row_ > rows_) return;  // past the last cell: dropped rather than scrolled
        // Cells lie row by row: column 80 of row 1 is index 79, column 1 of row 2 index 80.
        cells_[(row_ - 1) * TEXT_COLUMNS + (column_ - 1)] = c;
        if (++column_ > TEXT_COLUMNS) {
            column_ = 1;
            ++row_;
        }
    }
}

std::string TextScreen::RowText(int row) const {
    std::string out;
    for (int column = 1; column <= TEXT_COLUMNS; ++column) out += CellToUtf8(Cell(column, row));
    return out;
}
}  // namespace vx
