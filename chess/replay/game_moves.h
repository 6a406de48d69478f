#pragma once
// A game record's half-moves played with the full rules, for what a player's view shows
// beside the board: moves as SAN, the last move, a king in check, the opening.
#include <optional>
#include <string>
#include <vector>

#include "chess/replay/game_record.h"
#include "chess/rules/legal_moves.h"

namespace vx {

// positions[0] is the start, positions[i + 1] the position after moves[i]; half-move i is
// the record's slot i + StartSide() (move slot / 2 + 1, White's when the slot is even).
struct PlayedGame {
    std::vector<Move> moves;
    std::vector<ChessPosition> positions{ChessPosition{}};
};

// Plays the record's from-to texts from the start up to a result word, the end of the list,
// or the first half-move the full rules do not allow; a record the full rules resolved
// (a PGN game) plays its resolved moves from its start.
PlayedGame PlayRecordMoves(const GameRecord& record);

// The SAN of each played half-move, with + or #.
std::vector<std::string> PlayedSan(const PlayedGame& game);

// Where the king of the side to move stands, when it is in check.
std::optional<Square> CheckedKingSquare(const ChessPosition& position);

}  // namespace vx
