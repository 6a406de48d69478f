#include "checker/final_fen.h"

#include <cstdlib>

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

std::string FenTracker::Fen(const Board& board) const {
    std::string fen = PiecePlacement(board);
    fen += side_ == 0 ? " w " : " b ";
    // A right stays while neither the king nor that rook has moved or been taken.
    struct Right {
        char letter;
        int row, rookCol;
        PieceCode king, rook;
    } rights[] = {{'K', 7, 7, KING, ROOK},
                  {'Q', 7, 0, KING, ROOK},
                  {'k', 0, 7, KING + BLACK_OFFSET, ROOK + BLACK_OFFSET},
                  {'q', 0, 0, KING + BLACK_OFFSET, ROOK + BLACK_OFFSET}};
    const size_t before = fen.size();
    for (const Right& r : rights) {
        if (touched_[r.row][4] || touched_[r.row][r.rookCol]) continue;
        if (board[r.row][4] != r.king || board[r.row][r.rookCol] != r.rook) continue;
        fen += r.letter;
    }
    if (fen.size() == before) fen += '-';
    fen += ' ';
    if (enPassantCol_ >= 0) {
        fen += static_cast<char>('a' + enPassantCol_);
        fen += static_cast<char>('8' - enPassantRow_);
    } else {
        fen += '-';
    }
    fen += ' ' + std::to_string(halfMoveClock_) + ' ' + std::to_string(fullMove_);
    return fen;
}

}  // namespace vx
