// The board on screen, drawn from the position in the normal or the turned view.
#include "viewer/display/board.h"

#include <cstdio>
#include <cstring>

#include "chess/base/types.h"
#include "platform/system/safe_file.h"
#include "viewer/display/display_view.h"
#include "viewer/display/painter.h"

namespace vx {

namespace {

int SquareX(int col) { return BOARD_LEFT + SQUARE_WIDTH * col; }
int SquareY(int row) { return BOARD_TOP + SQUARE_HEIGHT * row; }

// A record is only drawn when it really is a 52 x 19 picture.
bool IsPieceImage(const uint8_t* record) {
    return (record[0] | (record[1] << 8)) == SQUARE_WIDTH && (record[2] | (record[3] << 8)) == SQUARE_HEIGHT;
}

}  // namespace

// Paints the 64 squares with their outlines and the rank and file labels; no pieces.
void DrawBoard(DisplayView view) {
    Painter paint(view.graphics);
    DisplayState& d = view.display;
    d.cues = {};  // a board drawn anew carries no marks
    // The text screen lays the board out from these notes of what each square shows.
    view.display.textBoard.NoteBoard(view.graphics.Shadow(), BOARD_LEFT, BOARD_TOP, SQUARE_WIDTH, SQUARE_HEIGHT);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int x0 = SquareX(col), y0 = SquareY(row);
            view.display.textBoard.NoteSquare(view.graphics.Shadow(), row, col, ' ', d.squareColours[row][col] == 1);
            // On the white background the checker leaves a light square white and dithers a dark one.
            paint.Fill(x0, y0, x0 + SQUARE_WIDTH, y0 + SQUARE_HEIGHT, d.squareColours[row][col], CHECKER_FILL);
            paint.Frame(x0, y0, x0 + SQUARE_WIDTH, y0 + SQUARE_HEIGHT, 0);
        }
    }
    std::memcpy(d.rankDigits, d.boardReversed == 1 ? "12345678" : "87654321", sizeof d.rankDigits);
    for (int row = 0; row < 8; ++row) {
        const char label[2] = {d.rankDigits[row], '\0'};
        paint.Text(RANK_LABEL_X, RANK_LABEL_TOP + SQUARE_HEIGHT * row, label, 0);
    }
    std::memcpy(d.fileLetters, d.boardReversed == 1 ? "hgfedcba" : "abcdefgh", sizeof d.fileLetters);
    for (int col = 0; col < 8; ++col) {
        const char label[2] = {AsciiUpper(d.fileLetters[col]), '\0'};
        paint.Text(FILE_LABEL_LEFT + SQUARE_WIDTH * col, FILE_LABEL_Y, label, 0);
    }
}

// Draws the picture of every occupied square; empty squares are left as they are.
void DrawAllPieces(DisplayView view, const PositionState& position) {
    for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 8; ++col) {
            const Square screen{col, row};
            const PieceCode code = position.At(ScreenSquare(view.display, screen));
            if (code > 0) DrawPiece(view, code, row, col);
        }
}

// Puts the picture of the piece on the square; a code with no picture leaves the square empty.
void DrawPiece(DisplayView view, PieceCode code, int16_t row, int16_t col) {
    if (!OnBoard(col, row)) return;
    int n = -1;
    for (int i = 0; i < 12 && n < 0; ++i)
        if (pieceImageTable[i][0] == code) n = i;
    if (n < 0) {
        DrawEmptySquare(view, row, col);
        return;
    }
    if (view.settings.swapColours == 1) n = n < 6 ? n + 6 : n - 6;
    const int index = view.display.squareColours[row][col] == 1 ? pieceImageTable[n][2] : pieceImageTable[n][1];
    DisplayState& d = view.display;
    if (index >= static_cast<int>(d.pieceImageSet.size()) || index >= static_cast<int>(d.pieceImageLoaded.size()) ||
        !d.pieceImageLoaded[index]) {
        DrawEmptySquare(view, row, col);
        return;
    }
    Painter(view.graphics)
        .Image(SquareX(col), SquareY(row), d.pieceImageSet[index].data(), PIECE_IMAGE_BYTES, PUT_REPLACE);
    const PieceCode shown = static_cast<PieceCode>(n < 6 ? n + 1 : n - 6 + 1 + BLACK_OFFSET);
    view.display.textBoard.NoteSquare(view.graphics.Shadow(), row, col, FenLetter(shown), d.squareColours[row][col] == 1);
    // The light-square picture, whatever this square: a text display draws its own squares.
    const int light = pieceImageTable[n][2];
    if (light < static_cast<int>(d.pieceImageSet.size()) && light < static_cast<int>(d.pieceImageLoaded.size()) &&
        d.pieceImageLoaded[light])
        view.display.textBoard.NotePiecePicture(FenLetter(shown), d.pieceImageSet[light].data(), PIECE_IMAGE_BYTES);
}

// Repaints the square's interior as DrawBoard leaves an empty square; the outline stays.
void DrawEmptySquare(DisplayView view, int16_t row, int16_t col) {
    if (!OnBoard(col, row)) return;
    Painter paint(view.graphics);
    const int x0 = SquareX(col), y0 = SquareY(row);
    paint.Fill(x0 + 1, y0 + 1, x0 + SQUARE_WIDTH - 1, y0 + SQUARE_HEIGHT - 1, 1);
    view.display.textBoard.NoteSquare(view.graphics.Shadow(), row, col, ' ', view.display.squareColours[row][col] == 1);
    paint.Fill(x0 + 1, y0 + 1, x0 + SQUARE_WIDTH - 1, y0 + SQUARE_HEIGHT - 1, view.display.squareColours[row][col],
               CHECKER_FILL);
}

// Turning is its own inverse: the flip maps screen squares to the Board's and back.
Square ScreenSquare(const DisplayState& display, Square square) {
    return display.boardReversed == 1 ? square.Flipped() : square;
}

// An empty square is drawn as such; a piece's picture covers the whole square.
void RedrawSquare(DisplayView view, const PositionState& position, Square square) {
    if (!square.OnBoard()) return;
    const Square screen = ScreenSquare(view.display, square);
    const PieceCode code = position.At(square);
    if (code == EMPTY)
        DrawEmptySquare(view, screen.row, screen.col);
    else
        DrawPiece(view, code, screen.row, screen.col);
}

// Each changed square is drawn once, from what the Board now holds.
void RedrawChangedSquares(DisplayView view, const PositionState& position, const BoardChange& change) {
    for (int16_t i = 0; i < change.count; ++i) RedrawSquare(view, position, change.squares[i]);
}

// The labels follow at the next DrawBoard; they are set here too for whoever reads them first.
void ResetBoardView(DisplayState& display) {
    display.boardReversed = 0;
    std::memcpy(display.fileLetters, "abcdefgh", sizeof display.fileLetters);
    std::memcpy(display.rankDigits, "87654321", sizeof display.rankDigits);
}

// Turns the board round on screen: the square colours by half a turn, the board area redrawn
// with the new labels. The position itself is not touched.
void ReverseBoard(DisplayView view, const PositionState& position) {
    DisplayState& d = view.display;
    d.boardReversed = d.boardReversed == 1 ? 0 : 1;
    const auto colours = d.squareColours;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) d.squareColours[7 - row][7 - col] = colours[row][col];
    Painter(view.graphics).Fill(0, 0, 426, BOARD_AREA_BOTTOM, 1);
    DrawBoard(view);
    DrawAllPieces(view, position);
}

// Makes the top-left square dark, for the swapped-colours setting.
void InvertSquareColours(DisplayState& display) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) display.squareColours[row][col] = (row + col) % 2 == 1 ? 1 : 0;
}

// Reads the 36 piece pictures from chess.fnt in the current directory; every record the file
// does not supply whole, as a 52 x 19 picture, comes from the built-in set instead.
void LoadPieceImages(DisplayState& d) {
    d.pieceImageSet.clear();
    d.pieceImageLoaded.clear();
    for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
        PieceImage slot;
        slot.fill(' ');
        slot[PIECE_IMAGE_BYTES] = 0;
        d.pieceImageSet.push_back(slot);
        d.pieceImageLoaded.push_back(false);
    }
    // Only a regular file: a FIFO in its place would hold the start-up for ever.
    if (std::FILE* file = OpenRegularFileStream(PIECE_FILE_NAME)) {
        for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
            uint8_t record[PIECE_IMAGE_BYTES];
            if (std::fseek(file, static_cast<long>(PIECE_IMAGE_BYTES) * i, SEEK_SET) != 0) break;
            if (std::fread(record, 1, PIECE_IMAGE_BYTES, file) != PIECE_IMAGE_BYTES) break;
            if (!IsPieceImage(record)) continue;
            std::memcpy(d.pieceImageSet[i].data(), record, PIECE_IMAGE_BYTES);
            d.pieceImageLoaded[i] = true;
        }
        std::fclose(file);
    }
    for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
        if (d.pieceImageLoaded[i]) continue;
        std::memcpy(d.pieceImageSet[i].data(), BUILTIN_PIECE_IMAGES[i], PIECE_IMAGE_BYTES);
        d.pieceImageLoaded[i] = true;
    }
}

}  // namespace vx
