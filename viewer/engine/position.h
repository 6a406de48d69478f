#pragma once
// Board and position state: what the engine knows of the replayed game at any moment.
#include <array>
#include <cstdint>

namespace vx {

// Square contents: 0 empty, 1..6 white pawn, rook, knight, bishop, queen, king, 11..16 black.
// Codes 7..10 are never used; a black code is the white code plus 10.
using PieceCode = int16_t;
constexpr PieceCode EMPTY = 0;
constexpr PieceCode PAWN = 1, ROOK = 2, KNIGHT = 3, BISHOP = 4, QUEEN = 5, KING = 6;
constexpr PieceCode BLACK_OFFSET = 10;

constexpr bool IsWhite(PieceCode p) { return p > 0 && p < 7; }
constexpr bool IsBlack(PieceCode p) { return p > 10; }

// Board[row][column], stored as shown: row 0 is the top row of the screen.
using Board = std::array<std::array<PieceCode, 8>, 8>;

// The starting position in the normal view (row 0 = rank 8, column 0 = file a).
constexpr Board initialPosition = {{
    {12, 13, 14, 15, 16, 14, 13, 12},
    {11, 11, 11, 11, 11, 11, 11, 11},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {2, 3, 4, 5, 6, 4, 3, 2},
}};

constexpr int16_t MAX_HALF_MOVE_TABLE = 100;

// capturedPieces values beside the piece codes.
constexpr int16_t CAPTURE_CASTLING = 91;
// halfMoveTags values.
constexpr int16_t TAG_TWO_SQUARE_BASE = 20;
constexpr int16_t TAG_EN_PASSANT = 98;
constexpr int16_t TAG_CASTLING = 99;

// specialKind values set by the rules check.
constexpr int16_t KIND_ORDINARY = 0, KIND_CASTLING = 1, KIND_TWO_SQUARE = 2, KIND_EN_PASSANT = 3,
                  KIND_PROMOTION = 4;

// The engine's one position record. Invariant: (halfMoveSide, moveNumber) runs
// (-1,1), (0,1), (1,1), (0,2), ...; the tables are indexed [moveNumber - 1][side].
struct PositionState {
    Board board = initialPosition;
    int16_t halfMoveSide = -1;
    int16_t moveNumber = 1;
    int16_t gameEnded = 0;
    int16_t fromCol = 0, fromRow = 0;
    int16_t toCol = 4, toRow = 5;
    int16_t specialKind = 0;
    int16_t movingPiece = 0;
    std::array<std::array<int16_t, 2>, MAX_HALF_MOVE_TABLE> capturedPieces{};
    std::array<std::array<int16_t, 2>, MAX_HALF_MOVE_TABLE> halfMoveTags{};
    // Our addition: half-moves the rules check refused, so stepping back leaves the Board alone.
    std::array<std::array<int16_t, 2>, MAX_HALF_MOVE_TABLE> refusedHalfMoves{};
    // Our addition: 1 when the last decoded move text named two board squares; the rules
    // check refuses a half-move whose squares would otherwise be left from an earlier one.
    int16_t halfMoveDecoded = 1;

    // The view: 0 normal (White at the bottom), 1 turned.
    int16_t boardReversed = 0;
    char fileLetters[9] = "abcdefgh";
    char rankDigits[9] = "87654321";

    // Scratch items of the rules check.
    Board testBoard{};
    int16_t testFromCol = 0, testFromRow = 0, testToCol = 0, testToRow = 0;
};

}  // namespace vx
