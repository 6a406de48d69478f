/*
 * Redraws a chess screen as terminal character cells and works out the output that brings the
 * terminal up to date. LayOutText fits the board to the terminal's size; RenderText paints
 * squares, then screen text, then open boxes on a Canvas, so what is drawn later covers what came
 * before. TextUpdate compares that picture with the one shown earlier and returns escape sequences
 * for the cells that differ. The drawing steps take their positions from the layout, so it must be
 * computed again when the terminal's size changes.
 */
#include "platform/terminal_text.h"

#include <algorithm>

#include "platform/terminal_render.h"

namespace vx {

namespace {

// Room the move panel and the title lines need right of the board, with the rank digits.
constexpr int PANEL_CELLS = 26;
// The file letters, a blank row and the three comment lines below the board.
constexpr int ROWS_BELOW_BOARD = 5;
constexpr int MIN_COLS = TEXT_MIN_COLS;
constexpr int MIN_ROWS = TEXT_MIN_ROWS;
// Rows the move panel and the title lines take beside the board: comments go below them.
constexpr int PANEL_ROWS = 17;

// LETTERS follows the order of Unicode's chess symbols, white king to black pawn, so the index is
// the offset: 'N' is 4 and gives U+2658, 'k' is 6 and gives U+265A. Reordering the string would
// show wrong pieces.
char32_t PieceSymbol(char piece, bool unicode) {
    static constexpr char LETTERS[] = "KQRBNPkqrbnp";
    if (!unicode) return static_cast<unsigned char>(piece);
    for (int i = 0; i < 12; ++i)
        if (LETTERS[i] == piece) return U'\u2654' + static_cast<char32_t>(i);
    return U'?';
}

// What the terminal shows for a byte of screen text: printable ASCII as it is.
char32_t TextSymbol(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c >= 0x20 && c < 0x7F ? c : U'?';
}

struct Frame {
    char32_t topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr Frame UNICODE_FRAME = {U'\u250C', U'\u2500', U'\u2510', U'\u2502', U'\u2514', U'\u2518'};
constexpr Frame ASCII_FRAME = {U'+', U'-', U'+', U'|', U'+', U'+'};

class Canvas {
public:
    explicit Canvas(const TextLayout& l) {
        screen_.cols = l.cols;
        screen_.rows = l.rows;
        screen_.cells.assign(static_cast<size_t>(l.cols) * l.rows, TextCell{});
    }
    // Cells outside the screen are dropped, which lets the drawing functions pass positions that
    // don't fit; without this check they would write into another row or past the vector.
    void Put(int col, int row, char32_t ch, CellStyle style) {
        if (col < 0 || row < 0 || col >= screen_.cols || row >= screen_.rows) return;
        screen_.cells[static_cast<size_t>(row) * screen_.cols + col] = TextCell{ch, style};
    }
    // Moves the cells out, so it must be the last call on a canvas.
    TextScreen Take() { return std::move(screen_); }

private:
    TextScreen screen_;
};

CellStyle StyleFor(const ShadowCell& cell) { return cell.bg ? CellStyle::INVERSE : CellStyle::PLAIN; }

void DrawSquares(Canvas& canvas, const TextShadow& shadow, const TextLayout& l, const TextStyle& style) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const ShadowSquare& square = shadow.Square(row, col);
            const CellStyle s = square.light ? CellStyle::LIGHT_SQUARE : CellStyle::DARK_SQUARE;
            const int x0 = l.boardColumn + col * l.squareWidth, y0 = row * l.squareHeight;
            for (int y = 0; y < l.squareHeight; ++y)
                for (int x = 0; x < l.squareWidth; ++x) canvas.Put(x0 + x, y0 + y, U' ', s);
            // The piece stands in the middle, or just above it when the height is even: a square 5
            // wide and 2 high puts it at column 2, row 0. The rank and file labels use the same
            // offsets to line up with it.
            if (square.piece != ' ')
                canvas.Put(x0 + l.squareWidth / 2, y0 + (l.squareHeight - 1) / 2, PieceSymbol(square.piece, style.unicode), s);
        }
}

// Every cell of the screen's text in its place around the board: labels beside and below
// the squares they name, the panel text right of the board, the rest below it.
void DrawScreenText(Canvas& canvas, const TextShadow& shadow, const TextLayout& l) {
    const int cw = shadow.CellWidth(), ch = shadow.CellHeight();
    const ShadowRect b = shadow.BoardRect();
    // At least 1, because both are divisors below and a board under 8 pixels across would give 0.
    const int squareWidth = std::max(1, (b.x1 - b.x0) / 8), squareHeight = std::max(1, (b.y1 - b.y0) / 8);
    const int labelRight = b.x1 + 2 * cw, labelBottom = b.y1 + 2 * ch;
    const int panelFirstCol = labelRight / cw, bottomFirstRow = labelBottom / ch;
    for (int row = 0; row < shadow.Rows(); ++row)
        for (int col = 0; col < shadow.Cols(); ++col) {
            const ShadowCell& cell = shadow.At(col, row);
            if (cell.ch == ' ' && cell.bg == 0) continue;
            const char32_t symbol = TextSymbol(cell.ch);
            // With no board to arrange things around, the text keeps its own columns and rows, cut
            // where the terminal ends.
            if (!shadow.BoardKnown()) {
                canvas.Put(col, row, symbol, StyleFor(cell));
                continue;
            }
            // A cell is placed by its centre pixel, so one that straddles the board's edge falls
            // on one side only. With cells 8 wide, column 10 is judged at pixel 84.
            const int px = col * cw + cw / 2, py = row * ch + ch / 2;
            const bool besideBoard = py >= b.y0 && py <= b.y1, overBoard = px >= b.x0 && px <= b.x1;
            if (besideBoard && overBoard) continue;  // the squares show what is there
            // A rank label moves to the row of its square: with squares 40 pixels high, a centre
            // 100 below the board's top gives square 2.
            if (besideBoard && px > b.x1 && px < labelRight) {
                if (cell.ch != ' ')
                    canvas.Put(l.rankColumn, ((py - b.y0) / squareHeight) * l.squareHeight + (l.squareHeight - 1) / 2,
                               symbol, CellStyle::PLAIN);
            } else if (overBoard && py > b.y1 && py < labelBottom) {
                if (cell.ch != ' ')
                    canvas.Put(l.boardColumn + ((px - b.x0) / squareWidth) * l.squareWidth + l.squareWidth / 2,
                               l.fileRow, symbol, CellStyle::PLAIN);
            } else if (py < labelBottom) {
                // Panel text keeps its row and only shifts sideways. Text left of the panel that
                // reaches this branch, such as any above the board, is not drawn.
                if (px >= labelRight) canvas.Put(l.panelColumn + col - panelFirstCol, row, symbol, StyleFor(cell));
            } else {
                canvas.Put(col, l.bottomRow + row - bottomFirstRow, symbol, StyleFor(cell));
            }
        }
}

// Box k as a frame round what it says, centred over the board.
void DrawBox(Canvas& canvas, const TextShadow& shadow, size_t k, const TextLayout& l, const TextStyle& style) {
    const ShadowRect area = shadow.BoxCells(k);
    if (area.x1 < area.x0 || area.y1 < area.y0) return;
    const size_t layer = k + 1;
    const uint8_t boxBackground = shadow.At(area.x0, area.y0, layer).bg;
    // Starts inside out, so the first cell found sets all four sides; if none is found, x1 stays
    // below x0 and the box is skipped.
    ShadowRect used{area.x1 + 1, area.y1 + 1, area.x0 - 1, area.y0 - 1};
    for (int row = area.y0; row <= area.y1; ++row)
        for (int col = area.x0; col <= area.x1; ++col) {
            const ShadowCell& cell = shadow.At(col, row, layer);
            if (cell.ch == ' ' && cell.bg == boxBackground) continue;
            used = {std::min(used.x0, col), std::min(used.y0, row), std::max(used.x1, col), std::max(used.y1, row)};
        }
    if (used.x1 < used.x0) return;
    // The bounds are inclusive, hence 1, plus two borders and, across only, a blank at each side.
    // Text in columns 10 to 29 is 20 wide and gets a frame of 24.
    const int width = used.x1 - used.x0 + 5, height = used.y1 - used.y0 + 3;
    const int boardWidth = 8 * l.squareWidth + 2, boardHeight = 8 * l.squareHeight;
    // Moved left if it would pass the right edge, but never below column 0: a box wider than the
    // terminal loses its right side, not its start.
    const int left = std::max(0, std::min(l.cols - width, l.boardColumn + (boardWidth - width) / 2));
    const int top = std::max(0, std::min(l.rows - height, (boardHeight - height) / 2));
    const Frame& f = style.unicode ? UNICODE_FRAME : ASCII_FRAME;
    const CellStyle boxStyle = boxBackground ? CellStyle::INVERSE : CellStyle::PLAIN;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool topEdge = y == 0, bottomEdge = y == height - 1, leftEdge = x == 0, rightEdge = x == width - 1;
            char32_t c = U' ';
            if (topEdge) c = leftEdge ? f.topLeft : rightEdge ? f.topRight : f.horizontal;
            else if (bottomEdge) c = leftEdge ? f.bottomLeft : rightEdge ? f.bottomRight : f.horizontal;
            else if (leftEdge || rightEdge) c = f.vertical;
            canvas.Put(left + x, top + y, c, boxStyle);
        }
    for (int row = used.y0; row <= used.y1; ++row)
        for (int col = used.x0; col <= used.x1; ++col) {
            const ShadowCell& cell = shadow.At(col, row, layer);
            canvas.Put(left + 2 + col - used.x0, top + 1 + row - used.y0, TextSymbol(cell.ch), StyleFor(cell));
        }
}

// Each sequence begins with a reset (0), so the result doesn't depend on the style before it.
// Without colour, light squares are inverse and dark ones plain.
void AppendStyle(std::string& out, CellStyle s, const TextStyle& style) {
    switch (s) {
        case CellStyle::PLAIN: out += "\x1b[0m"; break;
        case CellStyle::INVERSE: out += "\x1b[0;7m"; break;
        case CellStyle::LIGHT_SQUARE: out += style.colour ? "\x1b[0;30;47m" : "\x1b[0;7m"; break;
        case CellStyle::DARK_SQUARE: out += style.colour ? "\x1b[0;30;43m" : "\x1b[0m"; break;
    }
}

}  // namespace

// For 80 by 24 cells: squares are (24 - 5) / 8 = 2 high and min(5, 50 / 8 = 6) = 5 wide, so the
// rank digits stand in column 42, the panel starts at 44, the file letters are in row 16 and the
// comments start at row 18.
TextLayout LayOutText(int cols, int rows) {
    TextLayout l;
    l.cols = cols;
    l.rows = rows;
    l.squareHeight = std::max(1, (rows - ROWS_BELOW_BOARD) / 8);
    // Cells are about twice as tall as wide: 5 : 2 cells make a square a little wider than tall.
    l.squareWidth = std::min((5 * l.squareHeight + 1) / 2, (cols - 2 - PANEL_CELLS - 2) / 8);
    l.boardColumn = 1;
    l.rankColumn = l.boardColumn + 8 * l.squareWidth + 1;
    l.panelColumn = l.rankColumn + 2;
    l.fileRow = 8 * l.squareHeight;
    l.bottomRow = std::max(l.fileRow + 2, PANEL_ROWS);
    // Callers must look at `usable` first: the other numbers are filled in even when they make no
    // sense, as with 20 columns, where squareWidth is (20 - 30) / 8 = -1.
    l.usable = cols >= MIN_COLS && rows >= MIN_ROWS && l.squareWidth >= 3;
    return l;
}

TextScreen RenderText(const TextShadow& shadow, const TextLayout& layout, const TextStyle& style) {
    Canvas canvas(layout);
    if (shadow.BoardKnown()) DrawSquares(canvas, shadow, layout, style);
    DrawScreenText(canvas, shadow, layout);
    for (size_t k = 0; k < shadow.OpenBoxes(); ++k) DrawBox(canvas, shadow, k, layout, style);
    return canvas.Take();
}

std::string TextUpdate(const TextScreen& shown, const TextScreen& next, const TextStyle& style) {
    // After a resize, or with nothing shown yet, every cell counts as changed. `known` is tested
    // first so that `shown` is never read at positions it may not have.
    const bool known = shown.cols == next.cols && shown.rows == next.rows && !shown.cells.empty();
    auto changed = [&](int col, int row) { return !known || !(shown.At(col, row) == next.At(col, row)); };
    // Writing a few unchanged cells again is cheaper than a cursor move over them.
    constexpr int GAP_CELLS = 3;
    std::string out;
    // The terminal's style at the start is unknown, so the first cell written sets it even when it
    // is plain.
    bool styleKnown = false;
    CellStyle current = CellStyle::PLAIN;
    for (int row = 0; row < next.rows; ++row) {
        int col = 0;
        while (col < next.cols) {
            if (!changed(col, row)) {
                ++col;
                continue;
            }
            int end = col + 1;
            // Extends the run over short gaps. With columns 4 and 8 changed, the three cells
            // between are written again; with 4 and 9 the gap is four and a new run starts.
            // Unchanged cells at the row's end are left out.
            for (;;) {
                while (end < next.cols && changed(end, row)) ++end;
                int gapEnd = end;
                while (gapEnd < next.cols && gapEnd - end <= GAP_CELLS && !changed(gapEnd, row)) ++gapEnd;
                if (gapEnd < next.cols && gapEnd - end <= GAP_CELLS && changed(gapEnd, row)) {
                    end = gapEnd;
                    continue;
                }
                break;
            }
            // Terminal positions count from 1, ours from 0.
            out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
            for (int c = col; c < end; ++c) {
                const TextCell& cell = next.At(c, row);
                if (!styleKnown || cell.style != current) AppendStyle(out, cell.style, style);
                styleKnown = true;
                current = cell.style;
                AppendUtf8(out, static_cast<unsigned>(cell.ch));
            }
            col = end;
        }
    }
    // Leaves the terminal plain for whatever is printed next. When nothing changed, the string
    // stays empty.
    if (styleKnown && current != CellStyle::PLAIN) out += "\x1b[0m";
    return out;
}

}  // namespace vx
