// The position key of the opening table, apart from the table so its generator can use it.
#include "chess/openings.h"
#include "chess/position.h"

namespace vx {

namespace {

// A set enPassantCol isn't enough: the capture must be legal, so a missing or pinned pawn gives
// false and the key doesn't split equal positions.
bool EnPassantCapturePossible(const ChessPosition& position) {
    if (position.enPassantCol < 0) return false;
    ChessMoveList list;
    const int toRow = position.side == 0 ? 2 : 5;
    GenerateLegalMoves(position, list, MoveFilter{PAWN, toRow, position.enPassantCol});
    for (int i = 0; i < list.count; ++i)
        if (list.moves[i].kind == ChessMoveKind::EN_PASSANT) return true;
    return false;
}

}  // namespace

// Move counters stay out, so different move orders reaching one position share a key; the table's
// keys must be built the same way.
std::string OpeningKey(const ChessPosition& position) {
    std::string key = PiecePlacement(position.board);
    key += position.side == 0 ? " w " : " b ";
    const size_t before = key.size();
    if (position.castling[0][0]) key += 'K';
    if (position.castling[0][1]) key += 'Q';
    if (position.castling[1][0]) key += 'k';
    if (position.castling[1][1]) key += 'q';
    if (key.size() == before) key += '-';
    key += ' ';
    if (EnPassantCapturePossible(position)) {
        key += static_cast<char>('a' + position.enPassantCol);
        // Row 2 above is rank 6, where side 0 captures; row 5 is rank 3.
        key += position.side == 0 ? '6' : '3';
    } else {
        key += '-';
    }
    return key;
}

}  // namespace vx
