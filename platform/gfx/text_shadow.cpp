/*
 * Mirrors pixel drawing on a grid of character cells. cells_ holds the screen as it stands now,
 * and saved_ is a stack, oldest box first, of the cells each open box covered when it was saved.
 * Reading a layer looks through that stack before falling back to the live grid. Until Reset gives
 * the grid a size, drawing changes no cell.
 */
#include "platform/gfx/text_shadow.h"

#include <algorithm>

namespace vx {

namespace {

// Rounds down for a negative a too, where C++ division rounds towards zero: FloorDiv(-1, 8) is -1,
// not 0. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

bool Inside(const ShadowRect& r, int col, int row) { return col >= r.x0 && col <= r.x1 && row >= r.y0 && row <= r.y1; }

const ShadowCell BLANK_CELL{};

}  // namespace

void TextShadow::Reset(int width, int height, int cellWidth, int cellHeight) {
    cellWidth_ = std::max(1, cellWidth);
    cellHeight_ = std::max(1, cellHeight);
    cols_ = std::max(0, width / cellWidth_);
    rows_ = std::max(0, height / cellHeight_);
    Clear();
}

void TextShadow::Clear() {
    cells_.assign(static_cast<size_t>(cols_) * rows_, ShadowCell{});
    saved_.clear();
    ++clears_;
    ++version_;
}

// Cells whose centres lie in the pixel rectangle, clipped to the grid.
ShadowRect TextShadow::CellsCovered(const ShadowRect& area) const {
    ShadowRect c;
    // The first column rounds up and the last rounds down. With 8-pixel cells, x0 = 5 gives column
    // 1 and x1 = 11 gives column 0: no centre lies between them, and the reversed range makes the
    // callers' loops run zero times.
    c.x0 = std::max(0, -FloorDiv(-(area.x0 - cellWidth_ / 2), cellWidth_));
    c.x1 = std::min(cols_ - 1, FloorDiv(area.x1 - cellWidth_ / 2, cellWidth_));
    c.y0 = std::max(0, -FloorDiv(-(area.y0 - cellHeight_ / 2), cellHeight_));
    c.y1 = std::min(rows_ - 1, FloorDiv(area.y1 - cellHeight_ / 2, cellHeight_));
    return c;
}

void TextShadow::Fill(int x1, int y1, int x2, int y2, uint8_t colour) {
    const ShadowRect c = CellsCovered({std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)});
    for (int row = c.y0; row <= c.y1; ++row)
        for (int col = c.x0; col <= c.x1; ++col) Cell(col, row) = ShadowCell{' ', static_cast<uint8_t>(colour ? 0 : 1), colour};
    ++version_;
}

void TextShadow::Text(int x, int y, int glyphWidth, std::string_view text, uint8_t colour) {
    // A glyph belongs to the cell its middle falls in.
    const int row = FloorDiv(y + cellHeight_ / 2, cellHeight_);
    for (size_t i = 0; i < text.size(); ++i) {
        const int col = FloorDiv(x + static_cast<int>(i) * glyphWidth + glyphWidth / 2, cellWidth_);
        const char ch = text[i];
        if (ch == ' ' || row < 0 || row >= rows_ || col < 0 || col >= cols_) continue;
        ShadowCell& cell = Cell(col, row);
        // Drawing in the background colour blanks the cell only if it shows this same character; a
        // different one stays.
        if (colour == cell.bg) {
            if (cell.ch == ch) cell.ch = ' ';
        } else {
            cell.ch = ch;
            cell.fg = colour;
        }
    }
    ++version_;
}

void TextShadow::Save(const ShadowRect& area) {
    SavedArea s{area, CellsCovered(area), {}};
    for (int row = s.cells.y0; row <= s.cells.y1; ++row)
        for (int col = s.cells.x0; col <= s.cells.x1; ++col) s.under.push_back(Cell(col, row));
    saved_.push_back(std::move(s));
    ++version_;
}

void TextShadow::Restore(const ShadowRect& area) {
    // Only the box opened last closes; other images (a piece picture) just draw.
    if (saved_.empty() || !(saved_.back().area == area)) return;
    // s refers into saved_, so the cells are copied back before the pop.
    const SavedArea& s = saved_.back();
    size_t i = 0;
    for (int row = s.cells.y0; row <= s.cells.y1; ++row)
        for (int col = s.cells.x0; col <= s.cells.x1; ++col) Cell(col, row) = s.under[i++];
    saved_.pop_back();
    ++version_;
}

const ShadowCell& TextShadow::At(int col, int row, size_t layer) const {
    if (col < 0 || row < 0 || col >= cols_ || row >= rows_) return BLANK_CELL;
    // The oldest box from this layer on that covers the cell holds what the cell showed before
    // that box opened. With two boxes open, layer 1 looks only under the second.
    for (size_t j = layer; j < saved_.size(); ++j) {
        const SavedArea& s = saved_[j];
        if (!Inside(s.cells, col, row)) continue;
        const int width = s.cells.x1 - s.cells.x0 + 1;
        return s.under[static_cast<size_t>(row - s.cells.y0) * width + (col - s.cells.x0)];
    }
    return cells_[static_cast<size_t>(row) * cols_ + col];
}

ShadowRect TextShadow::BoxCells(size_t k) const { return k < saved_.size() ? saved_[k].cells : ShadowRect{}; }

}  // namespace vx
