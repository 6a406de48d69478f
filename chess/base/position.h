#pragma once
// Board and position state: what the engine knows of the replayed game at any moment. The
// Board is always kept as White sees it; turning the board round is the display's business.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/base/types.h"

namespace vx {

// Board[row][column]: row 0 is rank 8, column 0 is file a.
using Board = std::array<std::array<PieceCode, 8>, 8>;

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

// The per-half-move tables have entries up to this move number: the longest game a record holds.
constexpr int16_t MAX_HALF_MOVE_TABLE = 1000;

// Per half-move entries, indexed [moveNumber - 1][side], grown as the game is played: a short
// game costs a few rows, a long one has room. A row never written reads as empty.
template <typename T>
class PerHalfMove {
public:
    using Row = std::array<T, 2>;

    Row& operator[](size_t k) {
        if (k >= rows_.size()) [[unlikely]]
            Grow(k + 1);
        return rows_[k];
    }
    const Row& operator[](size_t k) const { return k < rows_.size() ? rows_[k] : EmptyRow(); }
    size_t size() const { return rows_.size(); }
    typename std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    typename std::vector<Row>::const_iterator end() const { return rows_.end(); }

    // Equal when every row is, rows one table has not grown to counting as empty.
    bool operator==(const PerHalfMove& other) const {
        const size_t n = std::max(rows_.size(), other.rows_.size());
        for (size_t k = 0; k < n; ++k)
            if ((*this)[k] != other[k]) return false;
        return true;
    }

private:
    static const Row& EmptyRow() {
        static const Row empty{};
        return empty;
    }
    // Rows for most whole games at the first step, all made empty at once, so a game grows
    // its table once or twice and every other access is a bounds test and an index.
    [[gnu::noinline]] void Grow(size_t rows) {
        rows_.resize(std::max<size_t>({rows, 2 * rows_.size(), 64}));
    }
    std::vector<Row> rows_;
};

using HalfMoveTable = PerHalfMove<int16_t>;

// What one played half-move changed, written when it is played: each square it touched with
// what stood there before, so taking it back restores exactly that Board, whatever the move
// text or the tags would suggest. The rest is what the take-back reports for redrawing.
struct UndoRecord {
    int16_t count = 0;  // 0: nothing to take back (never played, refused, or taken back)
    std::array<Square, 4> squares{};
    std::array<PieceCode, 4> before{};
    Move move;                   // as played: origin, destination, kind, promoted piece
    PieceCode captured = EMPTY;  // the piece it took, the pawn taken en passant included
    PieceCode promoted = EMPTY;  // a promotion's new piece
    Square rookFrom, rookTo;     // a castling rook's move
    Square enPassantPawn;        // where the pawn taken en passant stood
};

using UndoTable = PerHalfMove<UndoRecord>;

// The engine's one position record. Invariant: (halfMoveSide, moveNumber) runs
// (-1,1), (0,1), (1,1), (0,2), ...; the tables are indexed [moveNumber - 1][side]. A game
// whose first half-move is Black's (startSide 1) runs (-1,1), (1,1), (0,2), ... and White's
// entries of move 1 stay empty.
struct PositionState {
    Board board = initialPosition;
    int16_t halfMoveSide = -1;
    int16_t moveNumber = 1;
    int16_t startSide = WHITE_SIDE;  // whose half-move is the game's first
    int16_t gameEnded = 0;
    // The current half-move's squares, as decoded from its text.
    int16_t fromCol = 0, fromRow = 0;
    int16_t toCol = 4, toRow = 5;
    int16_t specialKind = KIND_ORDINARY;
    PieceCode movingPiece = EMPTY;
    HalfMoveTable capturedPieces;
    HalfMoveTable halfMoveTags;
    // Our addition: half-moves the rules check refused, so stepping back leaves the Board alone.
    HalfMoveTable refusedHalfMoves;
    // Our addition: 1 when the last decoded move text named two board squares; the rules
    // check refuses a half-move whose squares would otherwise be left from an earlier one.
    int16_t halfMoveDecoded = 1;
    // Our addition: per half-move, what taking it back must put back.
    UndoTable undoRecords;

    Square From() const { return {fromCol, fromRow}; }
    Square To() const { return {toCol, toRow}; }
    PieceCode At(Square s) const { return board[s.row][s.col]; }
    // Whether the per-half-move tables have an entry for the current half-move.
    bool HasHalfMoveEntry() const {
        return moveNumber >= 1 && moveNumber <= MAX_HALF_MOVE_TABLE && halfMoveSide >= 0 && halfMoveSide <= 1;
    }

    // What is wrong with the record, empty when nothing is (in the way of Stockfish's
    // pos_is_ok): piece codes, counters in range, capture and tag entries, and the undo records
    // consistent with the Board and the counters. The tests and fuzzers ask after every step.
    std::string Invariant() const;
};

// Puts the position back to the normal start.
void ResetPositionState(PositionState& position);
// Puts the position back to the start of a game that begins on this board, `startSide` to move.
void ResetPositionState(PositionState& position, const Board& start, int16_t startSide);

// The start of a game the replay does not show (a PGN game of another variant): no
// half-move played, and an empty Board.
void ClearPosition(PositionState& position);

// Board column and row of a square name, either case; false when the letter or the digit
// names no file or rank. A character that matches nothing leaves its index as it was.
bool LookUpSquare(char file, char rank, int16_t& col, int16_t& row);

// A piece's FEN letter, upper case for White: "PRNBQK"; '?' for a code that names no piece.
char FenLetter(PieceCode code);
// The piece a FEN letter names, EMPTY for any other character.
PieceCode PieceFromFenLetter(char letter);

// The piece-placement field of a FEN for the Board, rank 8 first; '?' for a code that names
// no piece.
std::string PiecePlacement(const Board& board);

}  // namespace vx
