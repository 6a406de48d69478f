#pragma once
// The chess values every layer shares: pieces, squares and half-move kinds, each beside
// the rules that keep it sound.
#include <cstdint>

namespace vx {

// Square contents: 0 empty, 1..6 white pawn, rook, knight, bishop, queen, king, 11..16 black.
// Codes 7..10 are never used; a black code is the white code plus 10.
using PieceCode = int16_t;
constexpr PieceCode EMPTY = 0;
constexpr PieceCode PAWN = 1, ROOK = 2, KNIGHT = 3, BISHOP = 4, QUEEN = 5, KING = 6;
constexpr PieceCode BLACK_OFFSET = 10;

// Sides as the tables index them.
constexpr int16_t WHITE_SIDE = 0, BLACK_SIDE = 1;

constexpr bool IsWhite(PieceCode p) { return p > 0 && p < 7; }
constexpr bool IsBlack(PieceCode p) { return p > 10; }
constexpr bool SameColour(PieceCode a, PieceCode b) { return (IsWhite(a) && IsWhite(b)) || (IsBlack(a) && IsBlack(b)); }
// The kind without the colour: 1..6 for any piece.
constexpr PieceCode KindOf(PieceCode p) { return p > BLACK_OFFSET ? static_cast<PieceCode>(p - BLACK_OFFSET) : p; }
// The piece of that kind for the side.
constexpr PieceCode PieceOf(int16_t side, PieceCode kind) {
    return side == BLACK_SIDE ? static_cast<PieceCode>(kind + BLACK_OFFSET) : kind;
}
// Promoted pieces: rook, knight, bishop or queen of either colour.
constexpr bool IsPromotedCode(int16_t code) { return (code >= ROOK && code <= QUEEN) || (code >= ROOK + 10 && code <= QUEEN + 10); }

// Only the letters a to z have an upper case here, as in the C locale the files were made in.
constexpr char AsciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The kind a pawn becomes: R, B, N in either case; anything else, a blank included, a queen.
constexpr PieceCode PromotionKind(char letter) {
    switch (AsciiUpper(letter)) {
        case 'R': return ROOK;
        case 'B': return BISHOP;
        case 'N': return KNIGHT;
        default: return QUEEN;
    }
}

// A square of the board as White sees it: column 0 is file a, row 0 is rank 8.
struct Square {
    int16_t col = 0;
    int16_t row = 0;

    constexpr bool OnBoard() const { return col >= 0 && col < 8 && row >= 0 && row < 8; }
    // The same square seen from the other side of the board (a turned view, or the mover's side).
    constexpr Square Flipped() const { return {static_cast<int16_t>(7 - col), static_cast<int16_t>(7 - row)}; }
    constexpr bool operator==(const Square&) const = default;
};

// What kind of half-move the rules check found (the position's specialKind).
enum MoveKind : int16_t {
    KIND_ORDINARY = 0,
    KIND_CASTLING = 1,
    KIND_TWO_SQUARE = 2,
    KIND_EN_PASSANT = 3,
    KIND_PROMOTION = 4,
};

// capturedPieces holds a piece code, or this for a castling, whose rook is taken back too.
constexpr int16_t CAPTURE_CASTLING = 91;
// halfMoveTags: a promoted piece code, 20 plus the arrival column of a two-square advance,
// or one of these; every tag of 20 or more lets the next pawn capture en passant.
constexpr int16_t TAG_TWO_SQUARE_BASE = 20;
constexpr int16_t TAG_EN_PASSANT = 98;
constexpr int16_t TAG_CASTLING = 99;

}  // namespace vx

namespace vx {

// One half-move on the board: where from, where to, and what kind; a promotion names its piece.
struct Move {
    Square from;
    Square to;
    MoveKind kind = KIND_ORDINARY;
    PieceCode promoted = EMPTY;
};

}  // namespace vx
