#pragma once
// The full rules of chess on a board in normal orientation: legal moves, check, making a move.
#include <array>
#include <cstdint>

#include "chess/base/position.h"

namespace vx {

// What the rules need beyond the board: side to move, castling rights, the en passant file,
// and the two counters a FEN carries.
struct ChessPosition {
    Board board = initialPosition;
    Color side = Color::WHITE;
    std::array<std::array<bool, 2>, 2> castling{{{true, true}, {true, true}}};  // [colour][short, long]
    // The file of the rook each right belongs to: the corners, but any file in Chess960.
    std::array<std::array<int8_t, 2>, 2> castlingRookCol{{{7, 0}, {7, 0}}};
    bool chess960 = false;     // castling by the Chess960 rules, rights written with files
    int8_t enPassantCol = -1;  // file a pawn just passed over, -1 if none
    int halfMoveClock = 0;     // half-moves since a capture or pawn move
    int fullMoveNumber = 1;    // goes up after each Black move

    Piece At(Square s) const { return PieceFromCode(board[s.row][s.col]); }
};

// Every legal move has room here: no position has more than 218.
// The room is left uninitialised and filled from the front: a list is made for every move
// resolved, and setting all 256 entries each time would cost more than finding the moves.
struct MoveList {
    union {
        std::array<Move, 256> moves;
    };
    int count = 0;
    MoveList() {}
};

// The piece a move takes: what stands on its destination, or the pawn taken en passant.
Piece CapturedPiece(const ChessPosition& position, const Move& move);

// Whether a piece of `by` attacks the square on this board.
bool IsSquareAttacked(const Board& board, Square square, Color by);

// Whether the king of `side` stands attacked.
bool IsInCheck(const Board& board, Color side);

// Which moves a generation is asked for: of one type of piece (NONE: any), to one square
// (when `anywhere` is false). Castling counts as a king move to the king's destination.
struct MoveFilter {
    PieceType type = PieceType::NONE;
    bool anywhere = true;
    Square to;

    static constexpr MoveFilter To(PieceType type, Square to) { return {type, false, to}; }
};

// All legal moves of the side to move, or only those the filter allows.
void GenerateLegalMoves(const ChessPosition& position, MoveList& list, const MoveFilter& only = {});

// Puts a move on a board: the piece, a promotion's new piece of `side`, the pawn taken en
// passant, a castling rook. The one way the full rules move pieces.
void PlayOnBoard(Board& board, const Move& move, Color side);

// Plays a move known to be legal, updating castling rights, the en passant file and the counters.
void MakeMove(ChessPosition& position, const Move& move);

// Whether the side to move could take en passant now, not only whether a pawn just passed.
bool CanTakeEnPassant(const ChessPosition& position);

// Whether the side to move is in check with no legal move.
bool IsCheckmate(const ChessPosition& position);

}  // namespace vx
