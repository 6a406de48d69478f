#pragma once
// What the player's view shows beside the Parts' screen, made by control when a game is
// loaded: the moves as SAN, the squares to mark, the opening, the title lines.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "chess/replay/game_moves.h"
#include "chess/rules/openings.h"
#include "chess/base/position.h"

namespace vx {

struct PlayerNotes {
    PlayedGame played;                          // the record's half-moves by the full rules
    std::vector<std::string> san;               // of each played half-move, with + or #
    std::vector<const OpeningEntry*> openings;  // per position: the deepest named so far
    std::vector<std::optional<Square>> checks;  // per position: a king in check
    std::array<std::string, 5> titleLines;      // players, event, date, result and game number
    // A PGN game's: per position (0 the start), the comment lines with the variations that
    // replace the next half-move, which the comment area scrolls through; empty otherwise.
    std::vector<std::vector<std::string>> comments;
};

// The squares the board marks: the last move's two and a king in check.
struct BoardCues {
    std::optional<Square> from, to, check;
    bool operator==(const BoardCues&) const = default;
};

}  // namespace vx
