#include "checker/final_fen.h"

#include <cstdlib>

#include "chess/rules/fen.h"

namespace vx {

void FenTracker::Played(const BoardChange& change, const Board& after, int side, int moveNumber) {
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

// Written by the core's FEN writer, so every program writes FEN one way.
std::string FenTracker::Fen(const Board& board) const {
    ChessPosition position;
    position.board = board;
    position.side = side_ == 0 ? Color::WHITE : Color::BLACK;
    // A right stays while neither the king nor that rook has moved or been taken.
    for (int colour = 0; colour < 2; ++colour) {
        const int row = colour == 0 ? 7 : 0;
        const PieceCode king = static_cast<PieceCode>(KING + (colour == 0 ? 0 : BLACK_OFFSET));
        const PieceCode rook = static_cast<PieceCode>(ROOK + (colour == 0 ? 0 : BLACK_OFFSET));
        for (int wing = 0; wing < 2; ++wing) {
            const int rookCol = wing == 0 ? 7 : 0;
            position.castling[colour][wing] = !touched_[row][4] && !touched_[row][rookCol] && board[row][4] == king &&
                                              board[row][rookCol] == rook;
        }
    }
    position.enPassantCol = static_cast<int8_t>(enPassantCol_);
    position.halfMoveClock = halfMoveClock_;
    position.fullMoveNumber = fullMove_;
    return WriteFen(position);
}

}  // namespace vx
