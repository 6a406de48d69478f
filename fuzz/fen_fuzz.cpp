// Any bytes as FEN and as EPD: a text that reads must write back to a text that reads to the
// same position and writes the same again, and the rules must be able to move from it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "chess/rules/fen.h"

namespace {

bool SamePosition(const vx::ChessPosition& a, const vx::ChessPosition& b) {
    // The en passant file is written only when a pawn can take there: the texts compare it.
    return a.board == b.board && a.side == b.side && a.castling == b.castling && a.halfMoveClock == b.halfMoveClock &&
           a.fullMoveNumber == b.fullMoveNumber && vx::WriteFen(a) == vx::WriteFen(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::ChessPosition position, again;
    if (!vx::ReadFen(text, position)) {
        if (vx::ReadFen(vx::WriteFen(position), again) || !SamePosition(position, again)) std::abort();
        vx::MoveList moves;
        vx::GenerateLegalMoves(position, moves);
        for (int i = 0; i < moves.count; ++i) {
            vx::ChessPosition after = position;
            vx::MakeMove(after, moves.moves[i]);
        }
    }
    std::vector<vx::EpdOperation> operations, operationsAgain;
    if (!vx::ReadEpd(text, position, operations)) {
        if (vx::ReadEpd(vx::WriteEpd(position, operations), again, operationsAgain)) std::abort();
        if (!SamePosition(position, again) || operations != operationsAgain) std::abort();
    }
    return 0;
}
