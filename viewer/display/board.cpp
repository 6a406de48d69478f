// The board on screen and the board changes the engine asks for, each with its redraw.
#include "viewer/display/board.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "viewer/context.h"

namespace vx {

namespace {

bool OnBoard(int row, int col) { return row >= 0 && row < 8 && col >= 0 && col < 8; }

int SquareX(int col) { return BOARD_LEFT + SQUARE_WIDTH * col; }
int SquareY(int row) { return BOARD_TOP + SQUARE_HEIGHT * row; }

// A record is only drawn when it really is a 52 x 19 picture.
bool IsPieceImage(const uint8_t* record) {
    return (record[0] | (record[1] << 8)) == SQUARE_WIDTH && (record[2] | (record[3] << 8)) == SQUARE_HEIGHT;
}

// The per-half-move tables have no entry before the first half-move or past the last move.
bool HasHalfMoveEntry(const PositionState& p) {
    return p.moveNumber >= 1 && p.moveNumber <= MAX_HALF_MOVE_TABLE && p.halfMoveSide >= 0 && p.halfMoveSide <= 1;
}

}  // namespace

// Paints the 64 squares with their outlines and the rank and file labels; no pieces.
void DrawBoard(ViewerContext& vx) {
    Graphics& g = vx.graphics;
    PositionState& p = vx.position;
    g.SetFillMask(CHECKER_FILL);
    g.NoteBoard(BOARD_LEFT, BOARD_TOP, SQUARE_WIDTH, SQUARE_HEIGHT);
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const int x0 = SquareX(col), y0 = SquareY(row);
            g.NoteSquare(row, col, ' ', vx.display.squareColours[row][col] == 1);
            // On the white background the checker leaves a light square white and dithers a dark one.
            g.SetColour(vx.display.squareColours[row][col]);
            g.Rectangle(RECT_FILLED, x0, y0, x0 + SQUARE_WIDTH, y0 + SQUARE_HEIGHT);
            g.SetColour(0);
            g.Rectangle(RECT_BORDER, x0, y0, x0 + SQUARE_WIDTH, y0 + SQUARE_HEIGHT);
        }
    }
    g.SetColour(0);
    g.SetFillMask(SOLID_FILL);

    std::memcpy(p.rankDigits, p.boardReversed == 1 ? "12345678" : "87654321", sizeof p.rankDigits);
    for (int row = 0; row < 8; ++row) {
        const char label[2] = {p.rankDigits[row], '\0'};
        g.MoveTo(RANK_LABEL_X, RANK_LABEL_TOP + SQUARE_HEIGHT * row);
        g.OutText(label);
    }
    std::memcpy(p.fileLetters, p.boardReversed == 1 ? "hgfedcba" : "abcdefgh", sizeof p.fileLetters);
    for (int col = 0; col < 8; ++col) {
        const char label[2] = {static_cast<char>(std::toupper(static_cast<unsigned char>(p.fileLetters[col]))), '\0'};
        g.MoveTo(FILE_LABEL_LEFT + SQUARE_WIDTH * col, FILE_LABEL_Y);
        g.OutText(label);
    }
}

// Draws the picture of every occupied square; empty squares are left as they are.
void DrawAllPieces(ViewerContext& vx) {
    for (int16_t row = 0; row < 8; ++row)
        for (int16_t col = 0; col < 8; ++col)
            if (vx.position.board[row][col] > 0) DrawPiece(vx, vx.position.board[row][col], row, col);
}

// Puts the picture of the piece on the square; a code with no picture leaves the square empty.
void DrawPiece(ViewerContext& vx, PieceCode code, int16_t row, int16_t col) {
    if (!OnBoard(row, col)) return;
    int n = -1;
    for (int i = 0; i < 12 && n < 0; ++i)
        if (pieceImageTable[i][0] == code) n = i;
    if (n < 0) {
        DrawEmptySquare(vx, row, col);
        return;
    }
    if (vx.settings.swapColours == 1) n = n < 6 ? n + 6 : n - 6;
    const int index = vx.display.squareColours[row][col] == 1 ? pieceImageTable[n][2] : pieceImageTable[n][1];
    DisplayState& d = vx.display;
    if (index >= static_cast<int>(d.pieceImageSet.size()) || index >= static_cast<int>(d.pieceImageLoaded.size()) ||
        !d.pieceImageLoaded[index]) {
        DrawEmptySquare(vx, row, col);
        return;
    }
    vx.graphics.PutImage(SquareX(col), SquareY(row), d.pieceImageSet[index].data(), PIECE_IMAGE_BYTES, PUT_REPLACE);
    vx.graphics.NoteSquare(row, col, "PRNBQKprnbqk"[n], d.squareColours[row][col] == 1);
}

// Repaints the square's interior as DrawBoard leaves an empty square; the outline stays.
void DrawEmptySquare(ViewerContext& vx, int16_t row, int16_t col) {
    if (!OnBoard(row, col)) return;
    Graphics& g = vx.graphics;
    const int x0 = SquareX(col), y0 = SquareY(row);
    g.SetColour(1);
    g.SetFillMask(SOLID_FILL);
    g.Rectangle(RECT_FILLED, x0 + 1, y0 + 1, x0 + SQUARE_WIDTH - 1, y0 + SQUARE_HEIGHT - 1);
    g.NoteSquare(row, col, ' ', vx.display.squareColours[row][col] == 1);
    g.SetColour(vx.display.squareColours[row][col]);
    g.SetFillMask(CHECKER_FILL);
    g.Rectangle(RECT_FILLED, x0 + 1, y0 + 1, x0 + SQUARE_WIDTH - 1, y0 + SQUARE_HEIGHT - 1);
    g.SetFillMask(SOLID_FILL);
}

// Moves whatever stands on the from-square to the to-square, overwriting it.
void MovePiece(ViewerContext& vx) {
    PositionState& p = vx.position;
    if (!OnBoard(p.fromRow, p.fromCol) || !OnBoard(p.toRow, p.toCol)) return;
    DrawEmptySquare(vx, p.fromRow, p.fromCol);
    const PieceCode piece = p.board[p.fromRow][p.fromCol];
    p.board[p.toRow][p.toCol] = piece;
    p.board[p.fromRow][p.fromCol] = EMPTY;
    DrawPiece(vx, piece, p.toRow, p.toCol);
}

// Takes the pawn passed by an en passant capture off the board, keeping it as the capture.
void RemoveEnPassantPawn(ViewerContext& vx) {
    PositionState& p = vx.position;
    // The taken pawn stands one row behind the destination as the mover sees it.
    const int16_t row = p.fromRow > p.toRow ? p.toRow + 1 : p.toRow - 1;
    if (!OnBoard(row, p.toCol)) return;
    if (HasHalfMoveEntry(p)) p.capturedPieces[p.moveNumber - 1][p.halfMoveSide] = p.board[row][p.toCol];
    p.board[row][p.toCol] = EMPTY;
    DrawEmptySquare(vx, row, p.toCol);
}

// Turns the pawn on the to-square into the piece named by the promotion letter (queen by default).
void PlacePromotedPiece(ViewerContext& vx) {
    PositionState& p = vx.position;
    if (!HasHalfMoveEntry(p) || !OnBoard(p.toRow, p.toCol)) return;
    const int index = p.moveNumber - 1;
    const char letter = p.halfMoveSide == 0 ? vx.game.whitePromotions[index][0] : vx.game.blackPromotions[index][0];
    PieceCode code = QUEEN;
    switch (std::toupper(static_cast<unsigned char>(letter))) {
        case 'R': code = ROOK; break;
        case 'B': code = BISHOP; break;
        case 'N': code = KNIGHT; break;
        default: break;
    }
    if (p.halfMoveSide == 1) code += BLACK_OFFSET;
    p.board[p.toRow][p.toCol] = code;
    p.halfMoveTags[index][p.halfMoveSide] = code;
    DrawPiece(vx, code, p.toRow, p.toCol);
}

// Sets the square to the code and redraws it from an empty square.
void PutPiece(ViewerContext& vx, PieceCode code, int16_t row, int16_t col) {
    if (!OnBoard(row, col)) return;
    vx.position.board[row][col] = code;
    DrawEmptySquare(vx, row, col);
    DrawPiece(vx, code, row, col);
}

// With the king's take-back move in the current squares, puts the castling rook back in its corner.
void UndoCastlingRook(ViewerContext& vx) {
    PositionState& p = vx.position;
    const bool kingSide = p.boardReversed == 1 ? p.fromCol < p.toCol : p.fromCol > p.toCol;
    if (p.boardReversed == 1) {
        p.fromCol = kingSide ? 2 : 4;
        p.toCol = kingSide ? 0 : 7;
    } else {
        p.fromCol = kingSide ? 5 : 3;
        p.toCol = kingSide ? 7 : 0;
    }
    MovePiece(vx);
}

// Turns the board round: tables rotated by half a turn, board area redrawn with new labels.
void ReverseBoard(ViewerContext& vx) {
    PositionState& p = vx.position;
    p.boardReversed = p.boardReversed == 1 ? 0 : 1;
    const Board board = p.board;
    const auto colours = vx.display.squareColours;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            p.board[7 - row][7 - col] = board[row][col];
            vx.display.squareColours[7 - row][7 - col] = colours[row][col];
        }
    }
    vx.graphics.SetColour(1);
    vx.graphics.SetFillMask(SOLID_FILL);
    vx.graphics.Rectangle(RECT_FILLED, 0, 0, 426, BOARD_AREA_BOTTOM);
    DrawBoard(vx);
    DrawAllPieces(vx);
}

// Makes the top-left square dark, for the swapped-colours setting.
void InvertSquareColours(ViewerContext& vx) {
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) vx.display.squareColours[row][col] = (row + col) % 2 == 1 ? 1 : 0;
}

// Reads the 36 piece pictures from chess.fnt in the current directory; every record the file
// does not supply whole, as a 52 x 19 picture, comes from the built-in set instead.
void LoadPieceImages(ViewerContext& vx) {
    DisplayState& d = vx.display;
    d.pieceImageSet.clear();
    d.pieceImageLoaded.clear();
    for (int i = 0; i < PIECE_IMAGE_COUNT; ++i) {
        PieceImage slot;
        slot.fill(' ');
        slot[PIECE_IMAGE_BYTES] = 0;
        d.pieceImageSet.push_back(slot);
        d.pieceImageLoaded.push_back(false);
    }
    if (std::FILE* file = std::fopen(PIECE_FILE_NAME, "rb")) {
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
