#pragma once
// The FEN of the position a replay ends in. The viewer's position knows the board alone; the
// other fields follow from the half-moves played: whose turn, the castling rights the kings
// and rooks have kept, the square a pawn just passed over, and the two counters.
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

}  // namespace vx
