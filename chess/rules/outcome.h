#pragma once
// How a game of the full rules stands: over by checkmate, stalemate, dead material, the
// fifty-move rule or threefold repetition, or still going on.
#include <span>

#include "chess/rules/legal_moves.h"

namespace vx {

enum class Outcome { ONGOING, CHECKMATE, STALEMATE, INSUFFICIENT_MATERIAL, FIFTY_MOVES, THREEFOLD_REPETITION };

// The first that holds, in that order: a mate given on the hundredth half-move is still mate.
// `earlier` holds the game's positions before this one, oldest first, for the repetition
// rule; the fifty-move and repetition rules are those a player may claim (100 half-moves, a
// third occurrence), as chess.js and the lichess board count them.
Outcome OutcomeOf(const ChessPosition& position, std::span<const ChessPosition> earlier = {});

// Neither side can mate by any series of moves: bare kings, a single minor piece, or bishops
// alone all standing on squares of one colour.
bool IsInsufficientMaterial(const Board& board);

// The same position for the repetition rule: pieces, side to move, castling rights, and an
// en passant capture only when one could really be made.
bool SameForRepetition(const ChessPosition& a, const ChessPosition& b);

// "checkmate", "stalemate", "insufficient material", "fifty-move rule", "threefold repetition",
// "ongoing".
const char* OutcomeText(Outcome outcome);

// The PGN result: "1-0" or "0-1" for a mate, "1/2-1/2" for a draw, "*" while it goes on.
const char* OutcomeResult(Outcome outcome, const ChessPosition& position);

}  // namespace vx
