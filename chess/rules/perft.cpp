// The last half-move is counted from the list rather than played: the usual bulk count.
#include "chess/rules/perft.h"

namespace vx {

uint64_t Perft(const ChessPosition& position, int depth) {
    if (depth <= 0) return 1;
    MoveList moves;
    GenerateLegalMoves(position, moves);
    if (depth == 1) return static_cast<uint64_t>(moves.count);
    uint64_t nodes = 0;
    for (int i = 0; i < moves.count; ++i) {
        ChessPosition after = position;
        MakeMove(after, moves.moves[i]);
        nodes += Perft(after, depth - 1);
    }
    return nodes;
}

}  // namespace vx
