#pragma once
// Perft: the number of move sequences of a given length from a position, the standard way
// to check a move generator against the published counts.
#include <cstdint>

#include "chess/rules/legal_moves.h"

namespace vx {

// Leaf nodes at `depth` half-moves; depth 0 counts the position itself.
uint64_t Perft(const ChessPosition& position, int depth);

}  // namespace vx
