#include "checker/final_fen.h"

#include "chess/rules/fen.h"

namespace vx {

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
