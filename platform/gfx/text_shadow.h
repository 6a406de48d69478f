#pragma once
// What the screen says, beside its pixels: the text written on the font's cell grid and the
// areas pop-up boxes saved. A character-cell display lays the screen out from this instead of
// tracing pixels.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vx {

// One cell of the grid: its character (blank: nothing readable) and its colours, 0 black, 1 white.
struct ShadowCell {
    char ch = ' ';
    uint8_t fg = 1;
    uint8_t bg = 0;
    bool operator==(const ShadowCell&) const = default;
};

// Pixel rectangle, corners inclusive.
struct ShadowRect {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool operator==(const ShadowRect&) const = default;
};

class TextShadow {
public:
    // An empty grid of the screen's size in cells of cellWidth x cellHeight pixels.
    void Reset(int width, int height, int cellWidth, int cellHeight);
    // Whole screen blank; saved areas forgotten.
    void Clear();
    // A filled rectangle blanks the cells whose centres it covers, in its colour.
    void Fill(int x1, int y1, int x2, int y2, uint8_t colour);
    // Glyphs of `text` from pixel (x, y), each glyphWidth wide, in colour. A blank draws
    // nothing; a glyph in a cell's background colour erases what the cell shows.
    void Text(int x, int y, int glyphWidth, std::string_view text, uint8_t colour);
    // A pop-up box saves what it covers, and putting the same area back closes it.
    void Save(const ShadowRect& area);
    void Restore(const ShadowRect& area);

    int Cols() const { return cols_; }
    int Rows() const { return rows_; }
    int CellWidth() const { return cellWidth_; }
    int CellHeight() const { return cellHeight_; }
    // The cell as the screen shows it under every open box (layer 0), or inside box k
    // (layer k + 1) with what later boxes cover taken away.
    const ShadowCell& At(int col, int row, size_t layer = 0) const;
    size_t OpenBoxes() const { return saved_.size(); }
    // The grid cells box k covers: [col0, col1] x [row0, row1].
    ShadowRect BoxCells(size_t k) const;
    // Grows with every Clear, so what is noted about a screen beside its text can tell it is gone.
    uint64_t Clears() const { return clears_; }
    // Grows with every change, so a display can tell that nothing changed.
    uint64_t Version() const { return version_; }

private:
    struct SavedArea {
        ShadowRect area;
        ShadowRect cells;
        std::vector<ShadowCell> under;  // the cells of `cells`, row by row
    };
    ShadowRect CellsCovered(const ShadowRect& area) const;
    ShadowCell& Cell(int col, int row) { return cells_[static_cast<size_t>(row) * cols_ + col]; }

    int cols_ = 0, rows_ = 0;
    int cellWidth_ = 8, cellHeight_ = 10;
    std::vector<ShadowCell> cells_;
    std::vector<SavedArea> saved_;
    uint64_t clears_ = 0;
    uint64_t version_ = 0;
};

}  // namespace vx
