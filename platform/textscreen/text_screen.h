#pragma once
// The commander's text screen as cells in memory.
#include <string>
#include <string_view>

namespace vx {

constexpr int TEXT_COLUMNS = 80;
constexpr int TEXT_ROWS = 25;

// What the screen holds: 80 columns of cells, 25 rows unless told otherwise, and the cursor.
// Text written from the cursor goes on at column 1 of the next row after column 80; below the
// last row it is dropped, so nothing ever scrolls.
class TextScreen {
public:
    explicit TextScreen(int rows = TEXT_ROWS) : rows_(rows) { Clear(); }
    int Rows() const { return rows_; }
    void Clear();
    void GoTo(int column, int row);
    void Write(std::string_view text);
    char32_t Cell(int column, int row) const { return cells_[(row - 1) * TEXT_COLUMNS + (column - 1)]; }
    // One row as UTF-8, all 80 cells.
    std::string RowText(int row) const;
    int CursorColumn() const { return column_; }
    int CursorRow() const { return row_; }

private:
    int rows_;
    std::u32string cells_;
    int column_ = 1, row_ = 1;  // may stand one past the last cell
};

}  // namespace vx
