#pragma once
// Standard algebraic notation: reading a move against the legal moves, and writing one.
#include <string>
#include <string_view>

#include "chess/rules/legal_moves.h"

namespace vx {

enum class SanOutcome { RESOLVED, UNREADABLE, ILLEGAL, AMBIGUOUS };

// Finds the one legal move the text names. Accepts O-O/0-0, e.p., =Q or bare Q promotion,
// 'x' or ':' captures, long forms such as Ng1f3 or e2-e4; trailing + # ! ? are ignored.
SanOutcome ResolveSan(const ChessPosition& position, std::string_view text, Move& move);

// The move as SAN with the disambiguation it needs and its + or # mark.
std::string MoveToSan(const ChessPosition& position, const Move& move);

// The same without + or #: what the game text form writes, its marks going to the notes.
std::string MoveToSanWithoutCheck(const ChessPosition& position, const Move& move);

// The record's from-to text: e2-e4, e4xd5, castling as the king's move e1-g1.
std::string FromToText(const ChessPosition& position, const Move& move);

// A square's name: "e4".
std::string SquareName(Square square);

// Message words for an outcome: "unreadable move", "illegal move", "ambiguous move".
const char* SanOutcomeText(SanOutcome outcome);

}  // namespace vx
