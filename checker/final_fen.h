#pragma once
// The FEN of the position a replay ends in. The viewer's position knows the board alone; the
// other fields follow from the half-moves played: whose turn, the castling rights the kings
// and rooks have kept, the square a pawn just passed over, and the two counters.
#include <cstdlib>
#include <string>

#include "chess/replay/play.h"

namespace vx {

class FenTracker {
public:
    // One half-move played by `side` (0 White) in move `moveNumber`, on the board after it.
    void Played(const BoardChange& change, const Board& after, int side, int moveNumber);
    std::string Fen(const Board& board) const;

private:
    bool touched_[8][8] = {};  // a square a move started from or went to
    int side_ = 0;             // to move
    int fullMove_ = 1;
    int halfMoveClock_ = 0;
    int enPassantCol_ = -1, enPassantRow_ = -1;  // the square a pawn just passed over
};

// In the header, as it runs every half-move of the replay.
inline void FenTracker::Played(const BoardChange& change, const Board& after, int side, int moveNumber) {
    const Move& m = change.move;
    touched_[m.from.row][m.from.col] = true;
    touched_[m.to.row][m.to.col] = true;
    const bool pawn = KindOf(after[m.to.row][m.to.col]) == PAWN || m.kind == KIND_PROMOTION || m.kind == KIND_EN_PASSANT;
    halfMoveClock_ = pawn || change.captured != EMPTY ? 0 : halfMoveClock_ + 1;
    enPassantCol_ = enPassantRow_ = -1;
    if (pawn && std::abs(m.to.row - m.from.row) == 2 && m.to.col == m.from.col) {
        enPassantCol_ = m.from.col;
        enPassantRow_ = (m.from.row + m.to.row) / 2;
    }
    side_ = 1 - side;
    fullMove_ = side == 1 ? moveNumber + 1 : moveNumber;
}

}  // namespace vx
