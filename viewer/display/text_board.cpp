#include "viewer/display/text_board.h"

#include <algorithm>
#include <string>

namespace vx {

namespace {

// Room the move panel and the title lines need right of the board, with the rank digits.
constexpr int PANEL_CELLS = 26;
// The file letters, a blank row and the three comment lines below the board.
constexpr int ROWS_BELOW_BOARD = 5;
// The narrowest square that still shows its piece between two blanks.
constexpr int MIN_SQUARE_WIDTH = 3;
// From this size a square shows its piece's picture in block characters, not one symbol.
constexpr int PICTURE_SQUARE_WIDTH = 16;
constexpr int PICTURE_SQUARE_HEIGHT = 7;
// The block characters for 2 x 2 pixels, bit 0 top left, 1 top right, 2 bottom left, 3 bottom right.
constexpr char32_t QUADRANTS[16] = {U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
                                    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
// Rows the move panel and the title lines take beside the board: comments go below them.
constexpr int PANEL_ROWS = 17;
// The listing's columns, with the two blank ones before it.
constexpr int LISTING_CELLS = 32;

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
    void Put(int col, int row, char32_t ch, CellStyle style, CellInk ink = CellInk::NONE) {
        if (col < 0 || row < 0 || col >= screen_.cols || row >= screen_.rows) return;
        screen_.cells[static_cast<size_t>(row) * screen_.cols + col] = TextCell{ch, style, ink};
    }
    TextScreen Take() { return std::move(screen_); }

private:
    TextScreen screen_;
};

CellStyle StyleFor(const ShadowCell& cell) { return cell.bg ? CellStyle::INVERSE : CellStyle::PLAIN; }

// The piece's picture over the whole square, two by two of its pixels a cell: a cell's
// quarter is inked where any black pixel of the picture falls in it, so thin lines stay.
void DrawPicture(Canvas& canvas, const PiecePicture& picture, int x0, int y0, const TextLayout& l, CellStyle square,
                 CellInk owner) {
    const int across = l.squareWidth * 2, down = l.squareHeight * 2;
    // The picture's outermost pixels are the square's own edge.
    const int px0 = 1, py0 = 1, pw = picture.width - 2, ph = picture.height - 2;
    auto inked = [&](int sx, int sy) {
        const int xa = px0 + sx * pw / across, xb = std::max(xa + 1, px0 + (sx + 1) * pw / across);
        const int ya = py0 + sy * ph / down, yb = std::max(ya + 1, py0 + (sy + 1) * ph / down);
        for (int y = ya; y < yb; ++y)
            for (int x = xa; x < xb; ++x)
                if (picture.pixels[static_cast<size_t>(y) * picture.width + x] == 0) return true;
        return false;
    };
    for (int cy = 0; cy < l.squareHeight; ++cy)
        for (int cx = 0; cx < l.squareWidth; ++cx) {
            unsigned pattern = 0;
            for (int b = 0; b < 4; ++b)
                if (inked(cx * 2 + b % 2, cy * 2 + b / 2)) pattern |= 1u << b;
            if (pattern) canvas.Put(x0 + cx, y0 + cy, QUADRANTS[pattern], square, owner);
        }
}

void DrawSquares(Canvas& canvas, const TextShadow& shadow, const TextBoard& board, const TextLayout& l,
                 const TextStyle& style) {
    const bool pictures = style.unicode && l.squareWidth >= PICTURE_SQUARE_WIDTH && l.squareHeight >= PICTURE_SQUARE_HEIGHT;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const BoardTextSquare square = board.Square(shadow, row, col);
            const CellStyle s = square.light ? CellStyle::LIGHT_TILE : CellStyle::DARK_TILE;
            const int x0 = l.boardColumn + col * l.squareWidth, y0 = row * l.squareHeight;
            for (int y = 0; y < l.squareHeight; ++y)
                for (int x = 0; x < l.squareWidth; ++x) canvas.Put(x0 + x, y0 + y, U' ', s);
            // Without colour the dark squares are dotted, so the squares tell apart without
            // reverse video.
            if (!style.colour && !square.light)
                for (int y = 0; y < l.squareHeight; ++y)
                    for (int x = 0; x < l.squareWidth; ++x)
                        canvas.Put(x0 + x, y0 + y, style.unicode ? U'\u00B7' : U'.', s);
            const CellInk side = square.piece >= 'a' ? CellInk::DARK : CellInk::BRIGHT;
            if (square.piece != ' ' && pictures && board.Picture(square.piece)) {
                DrawPicture(canvas, *board.Picture(square.piece), x0, y0, l, s, side);
            } else if (square.piece != ' ') {
                canvas.Put(x0 + l.squareWidth / 2, y0 + (l.squareHeight - 1) / 2, PieceSymbol(square.piece, style.unicode),
                           s, side);
            }
        }
}

// Every cell of the screen's text in its place around the board: labels beside and below
// the squares they name, the panel text right of the board, the rest below it.
void DrawScreenText(Canvas& canvas, const TextShadow& shadow, const TextBoard& board, const TextLayout& l) {
    const int cw = shadow.CellWidth(), ch = shadow.CellHeight();
    const ShadowRect b = board.BoardRect();
    const bool boardKnown = board.BoardKnown(shadow);
    const int squareWidth = std::max(1, (b.x1 - b.x0) / 8), squareHeight = std::max(1, (b.y1 - b.y0) / 8);
    const int labelRight = b.x1 + 2 * cw, labelBottom = b.y1 + 2 * ch;
    const int panelFirstCol = labelRight / cw, bottomFirstRow = labelBottom / ch;
    for (int row = 0; row < shadow.Rows(); ++row)
        for (int col = 0; col < shadow.Cols(); ++col) {
            const ShadowCell& cell = shadow.At(col, row);
            if (cell.ch == ' ' && cell.bg == 0) continue;
            const char32_t symbol = TextSymbol(cell.ch);
            if (!boardKnown) {
                canvas.Put(col, row, symbol, StyleFor(cell));
                continue;
            }
            const int px = col * cw + cw / 2, py = row * ch + ch / 2;
            const bool besideBoard = py >= b.y0 && py <= b.y1, overBoard = px >= b.x0 && px <= b.x1;
            if (besideBoard && overBoard) continue;  // the squares show what is there
            if (besideBoard && px > b.x1 && px < labelRight) {
                if (cell.ch != ' ')
                    canvas.Put(l.rankColumn, ((py - b.y0) / squareHeight) * l.squareHeight + (l.squareHeight - 1) / 2,
                               symbol, CellStyle::PLAIN);
            } else if (overBoard && py > b.y1 && py < labelBottom) {
                if (cell.ch != ' ')
                    canvas.Put(l.boardColumn + ((px - b.x0) / squareWidth) * l.squareWidth + l.squareWidth / 2,
                               l.fileRow, symbol, CellStyle::PLAIN);
            } else if (py < labelBottom) {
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
    ShadowRect used{area.x1 + 1, area.y1 + 1, area.x0 - 1, area.y0 - 1};
    for (int row = area.y0; row <= area.y1; ++row)
        for (int col = area.x0; col <= area.x1; ++col) {
            const ShadowCell& cell = shadow.At(col, row, layer);
            if (cell.ch == ' ' && cell.bg == boxBackground) continue;
            used = {std::min(used.x0, col), std::min(used.y0, row), std::max(used.x1, col), std::max(used.y1, row)};
        }
    if (used.x1 < used.x0) return;
    // A box wider than a narrow terminal keeps its frame whole: less margin, then its text cut.
    int margin = 2;
    int width = used.x1 - used.x0 + 1 + 2 * margin;
    if (width > l.cols) {
        margin = 1;
        width = std::min(l.cols, used.x1 - used.x0 + 1 + 2 * margin);
    }
    const int height = used.y1 - used.y0 + 3;
    const int boardWidth = 8 * l.squareWidth + 2, boardHeight = 8 * l.squareHeight;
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
            const int x = left + margin + col - used.x0;
            if (x >= left + width - 1) break;
            const ShadowCell& cell = shadow.At(col, row, layer);
            canvas.Put(x, top + 1 + row - used.y0, TextSymbol(cell.ch), StyleFor(cell));
        }
}

// The characters of UTF-8 text, one a cell: an invalid sequence, a control code or a
// character that may take two cells (from U+2E80 on) shows as '?', and outside a UTF-8
// locale everything but printable ASCII does.
std::u32string CellsOf(const std::string& text, bool unicode) {
    std::u32string cells;
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        bool valid = length > 0 && i + length <= text.size();
        for (size_t k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        const bool shown = valid && (c >= 0x20 && c != 0x7F) && (c < 0x80 || (unicode && c >= 0xA0 && c < 0x2E80));
        cells.push_back(shown ? c : U'?');
        i += valid ? length : 1;
    }
    return cells;
}

// Text from (col, row) on, cut to `width` cells.
void PutText(Canvas& canvas, int col, int row, const std::string& text, int width, bool unicode,
             CellStyle style = CellStyle::PLAIN) {
    const std::u32string cells = CellsOf(text, unicode);
    for (int i = 0; i < width && i < static_cast<int>(cells.size()); ++i) canvas.Put(col + i, row, cells[i], style);
}

void DrawListing(Canvas& canvas, const GameListing& listing, const TextLayout& l, bool unicode) {
    int row = 0;
    for (const std::string& line : listing.header) PutText(canvas, l.listColumn, row++, line, l.listWidth, unicode);
    if (!listing.header.empty()) ++row;
    for (const std::string& line : listing.cues) PutText(canvas, l.listColumn, row++, line, l.listWidth, unicode);
    ++row;
    // White's and Black's half-moves side by side, a move number a line; the current
    // half-move in reverse video; marked moves with a '*' after their number.
    const int lines = (static_cast<int>(listing.moves.size()) + 1) / 2;
    const int visible = std::max(0, l.rows - row);
    const int currentLine = std::max(0, listing.current) / 2;
    int first = std::max(0, std::min(currentLine - visible / 2, lines - visible));
    // The number column holds the last number with its mark and a blank: 5 cells up to move 999.
    const int lastNumber = listing.firstMoveNumber + std::max(0, lines - 1);
    const int NUMBER_CELLS = std::max(5, static_cast<int>(std::to_string(lastNumber).size()) + 2);
    constexpr int MOVE_CELLS = 9;
    for (int line = first; line < lines && row < l.rows; ++line, ++row) {
        const int number = listing.firstMoveNumber + line;
        const bool marked = std::find(listing.markedMoves.begin(), listing.markedMoves.end(), number) != listing.markedMoves.end();
        std::string label = std::to_string(number) + (marked ? "*" : ".");
        label.insert(0, std::max(0, NUMBER_CELLS - 1 - static_cast<int>(label.size())), ' ');
        PutText(canvas, l.listColumn, row, label, l.listWidth, unicode);
        for (int side = 0; side < 2; ++side) {
            const int index = line * 2 + side;
            if (index >= static_cast<int>(listing.moves.size())) break;
            const int col = NUMBER_CELLS + side * MOVE_CELLS;
            if (col + MOVE_CELLS > l.listWidth) break;
            const CellStyle style = index == listing.current ? CellStyle::INVERSE : CellStyle::PLAIN;
            PutText(canvas, l.listColumn + col, row, listing.moves[index], MOVE_CELLS - 1, unicode, style);
        }
    }
    // The whole comment below the board, in place of the screen's first lines of it.
    if (!listing.comment.empty()) {
        const int width = l.listColumn - 2;
        for (int r = l.bottomRow; r < l.rows; ++r)
            for (int c = 0; c < width; ++c) canvas.Put(c, r, U' ', CellStyle::PLAIN);
        int r = l.bottomRow;
        for (const std::string& line : listing.comment) {
            if (r >= l.rows) break;
            PutText(canvas, 1, r++, line, width - 1, unicode);
        }
    }
}

}  // namespace

void TextBoard::FollowClears(const TextShadow& shadow) {
    if (clears_ == shadow.Clears()) return;
    clears_ = shadow.Clears();
    boardKnown_ = false;
    squares_ = {};
    ++version_;
}

void TextBoard::NoteBoard(const TextShadow& shadow, int left, int top, int squareWidth, int squareHeight) {
    FollowClears(shadow);
    boardKnown_ = true;
    boardLeft_ = left;
    boardTop_ = top;
    squareWidth_ = squareWidth;
    squareHeight_ = squareHeight;
    ++version_;
}

void TextBoard::NoteSquare(const TextShadow& shadow, int row, int col, char piece, bool light) {
    FollowClears(shadow);
    if (row < 0 || row >= 8 || col < 0 || col >= 8) return;
    squares_[row][col] = BoardTextSquare{piece, light};
    ++version_;
}

BoardTextSquare TextBoard::Square(const TextShadow& shadow, int row, int col) const {
    if (clears_ != shadow.Clears() || row < 0 || row >= 8 || col < 0 || col >= 8) return {};
    return squares_[row][col];
}

namespace {
constexpr char PIECE_LETTERS[] = "PRNBQKprnbqk";
int PieceSlot(char piece) {
    for (int i = 0; i < 12; ++i)
        if (PIECE_LETTERS[i] == piece) return i;
    return -1;
}
}  // namespace

void TextBoard::NotePiecePicture(char piece, const uint8_t* image, size_t imageSize) {
    const int slot = PieceSlot(piece);
    if (slot < 0 || imageSize < 4) return;
    PiecePicture picture;
    picture.width = image[0] | (image[1] << 8);
    picture.height = image[2] | (image[3] << 8);
    const size_t rowBytes = static_cast<size_t>((picture.width + 7) / 8);
    if (picture.width <= 0 || picture.height <= 0 || 4 + rowBytes * picture.height > imageSize) return;
    picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[static_cast<size_t>(y) * picture.width + x] = (image[4 + rowBytes * y + x / 8] >> (7 - x % 8)) & 1;
    if (picture == pictures_[slot]) return;
    pictures_[slot] = std::move(picture);
    ++version_;
}

const PiecePicture* TextBoard::Picture(char piece) const {
    const int slot = PieceSlot(piece);
    return slot < 0 || pictures_[slot].pixels.empty() ? nullptr : &pictures_[slot];
}

ShadowRect TextBoard::BoardRect() const {
    return {boardLeft_, boardTop_, boardLeft_ + 8 * squareWidth_, boardTop_ + 8 * squareHeight_};
}

void TextBoard::SetListing(GameListing listing) {
    if (listing == listing_) return;
    listing.version = listing_.version + 1;
    listing_ = std::move(listing);
    ++version_;
}

TextScreen TextBoard::Arrange(const TextShadow& shadow, int cols, int rows, const TextStyle& style) const {
    return RenderText(shadow, *this, LayOutText(cols, rows), style);
}

TextLayout LayOutText(int cols, int rows) {
    TextLayout l;
    l.cols = cols;
    l.rows = rows;
    l.squareHeight = std::max(1, (rows - ROWS_BELOW_BOARD) / 8);
    // Cells are about twice as tall as wide: 5 : 2 cells make a square a little wider than tall.
    const bool listing = cols >= LISTING_MIN_COLS && rows >= LISTING_MIN_ROWS;
    l.squareWidth = std::min((5 * l.squareHeight + 1) / 2, (cols - 2 - PANEL_CELLS - 2 - (listing ? LISTING_CELLS : 0)) / 8);
    // Narrower terminals keep the narrowest squares and give the panel what is left.
    if (cols >= MIN_TEXT_COLS) l.squareWidth = std::max(l.squareWidth, MIN_SQUARE_WIDTH);
    l.boardColumn = 1;
    l.rankColumn = l.boardColumn + 8 * l.squareWidth + 1;
    l.panelColumn = l.rankColumn + 2;
    l.fileRow = 8 * l.squareHeight;
    l.bottomRow = std::max(l.fileRow + 2, PANEL_ROWS);
    if (listing) {
        l.listColumn = l.panelColumn + PANEL_CELLS + 2;
        l.listWidth = cols - l.listColumn;
    }
    l.usable = cols >= MIN_TEXT_COLS && rows >= MIN_TEXT_ROWS && l.squareWidth >= MIN_SQUARE_WIDTH;
    return l;
}

TextScreen RenderText(const TextShadow& shadow, const TextBoard& board, const TextLayout& layout, const TextStyle& style) {
    Canvas canvas(layout);
    const bool boardKnown = board.BoardKnown(shadow);
    if (boardKnown) DrawSquares(canvas, shadow, board, layout, style);
    DrawScreenText(canvas, shadow, board, layout);
    if (layout.listColumn > 0 && boardKnown) DrawListing(canvas, board.Listing(), layout, style.unicode);
    for (size_t k = 0; k < shadow.OpenBoxes(); ++k) DrawBox(canvas, shadow, k, layout, style);
    return canvas.Take();
}

}  // namespace vx
