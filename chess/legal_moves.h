#pragma once
// The full rules of chess on a board in normal orientation: legal moves, check, making a move.
#include <array>
#include <cstdint>

#include "chess/position.h"

namespace vx {

enum class ChessMoveKind : uint8_t { ORDINARY, TWO_SQUARE, EN_PASSANT, CASTLE_SHORT, CASTLE_LONG };

// One legal move. Rows count from rank 8 (row 0), columns from file a (column 0).
struct ChessMove {
    int8_t fromRow = 0, fromCol = 0, toRow = 0, toCol = 0;
    PieceCode piece = EMPTY;      // the moving piece, with its colour
    PieceCode captured = EMPTY;   // the piece taken (the pawn, for en passant)
    PieceCode promotion = EMPTY;  // white code of the new piece (ROOK..QUEEN), EMPTY if none
    ChessMoveKind kind = ChessMoveKind::ORDINARY;
};

// What the rules need beyond the board: side to move, castling rights, the en passant file.
struct ChessPosition {
    Board board = initialPosition;
    int side = 0;                                     // 0 White, 1 Black to move
    std::array<std::array<bool, 2>, 2> castling{{{true, true}, {true, true}}};  // [side][short, long]
    int8_t enPassantCol = -1;                         // file a pawn just passed over, -1 if none
    int halfMoveClock = 0;                            // half-moves since a capture or pawn move
    int fullMoveNumber = 1;                           // goes up after each Black move
};

// Every legal move has room here: no position has more than 218.
// The room is left uninitialised and filled from the front: a list is made for every move
// resolved, and setting all 256 entries each time would cost more than finding the moves.
struct ChessMoveList {
    union {
        std::array<ChessMove, 256> moves;
    };
    int count = 0;
    ChessMoveList() {}
};

constexpr int PieceSide(PieceCode p) { return IsBlack(p) ? 1 : 0; }
constexpr PieceCode PieceKind(PieceCode p) { return IsBlack(p) ? static_cast<PieceCode>(p - BLACK_OFFSET) : p; }
constexpr PieceCode PieceOf(PieceCode kind, int side) {
    return static_cast<PieceCode>(side == 0 ? kind : kind + BLACK_OFFSET);
}

// Whether a piece of `bySide` attacks the square (row, col) on this board.
bool IsSquareAttacked(const Board& board, int row, int col, int bySide);

// Whether the king of `side` stands attacked.
bool IsInCheck(const Board& board, int side);

// Which moves a generation is asked for: of one kind of piece (EMPTY: any), to one square
// (row -1: any). Castling counts as a king move to the king's destination.
struct MoveFilter {
    PieceCode kind = EMPTY;
    int toRow = -1, toCol = -1;
    constexpr bool Allows(const ChessMove& m) const {
        return (kind == EMPTY || PieceKind(m.piece) == kind) && (toRow < 0 || (m.toRow == toRow && m.toCol == toCol));
    }
};

// All legal moves of the side to move, or only those the filter allows.
void GenerateLegalMoves(const ChessPosition& position, ChessMoveList& list, const MoveFilter& only = {});

// Plays a move known to be legal, updating castling rights and the en passant file.
void MakeMove(ChessPosition& position, const ChessMove& move);

// Whether the side to move is in check with no legal move.
bool IsCheckmate(const ChessPosition& position);

}  // namespace vx
