#pragma once
// Opening names: the ECO code and name of a position, from the public CC0 table of named
// openings (made at build time from assets/openings). Positions are compared by their EPD
// fields, so a transposition finds the same name.
#include <span>
#include <string>
#include <string_view>

#include "chess/rules/legal_moves.h"

namespace vx {

struct OpeningEntry {
    std::string_view key;  // OpeningKey of the position
    std::string_view eco;  // "C60"
    std::string_view name; // "Ruy Lopez: Morphy Defense"
};

// Placement, side, castling rights and the en passant square, as EPD writes them: the square
// only when a pawn can take there, so a two-square advance no pawn can answer is no new
// position.
std::string OpeningKey(const ChessPosition& position);

// The entry of the position; nullptr when it has none.
const OpeningEntry* FindOpening(const ChessPosition& position);

// The entry of the deepest of the positions (the game so far, in order) that has one.
const OpeningEntry* DeepestOpening(std::span<const ChessPosition> positions);

// The whole table, sorted by key; one entry a position (the first line of the data naming it).
std::span<const OpeningEntry> OpeningTable();

}  // namespace vx
