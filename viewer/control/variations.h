#pragma once
// The variations of a PGN game, stepped into: each is replayed as a line of its own (the
// moves up to where it branches, then its own, with the full rules), and the lines it was
// entered from wait on a stack until stepping back leaves it.
#include <cstddef>
#include <string>
#include <vector>

#include "chess/replay/game_record.h"
#include "chess/pgn/pgn_game.h"

namespace vx {

struct ViewerContext;

// A line the replay left for one of its variations, and where.
struct LeftLine {
    PgnGame line;
    GameRecord record;
    std::vector<std::vector<std::string>> comments;  // what its comment area showed
    size_t branchPly = 0;  // the half-move (0-based) the variation replaces
    size_t variation = 0;  // which of its variations was entered
};

struct VariationState {
    PgnGame line;                // the line shown: the main line or the variation entered
    std::vector<LeftLine> left;  // the lines left for it, the main line first
    // The variation last left, back at its branch point: the key there takes the next one.
    bool enterable = false;  // the game shown has variations to step into
    bool justLeft = false;
    size_t leftPly = 0, leftVariation = 0;
};

// The game just loaded is the main line again.
void KeepMainLine(ViewerContext& vx);

// The key for variations: where variations replace the next half-move, the first of them (the
// next one when the last one entered here was just left) is played instead; at a variation's
// first half-move with nothing branching there, the next variation of the same branch point.
// The bell where there is none.
void EnterVariation(ViewerContext& vx);

// A step back; from a variation's first half-move, back to the line it was entered from.
void StepBackInLine(ViewerContext& vx);

// Out of the variation shown, from any of its half-moves, to the line it was entered from at
// the branch point; the bell on the main line.
void LeaveVariation(ViewerContext& vx);

// Back to the main line, the position as it stood there at the branch (for go-to).
void ReturnToMainLine(ViewerContext& vx);

// How many variations deep the replay is: 0 on the main line.
size_t VariationDepth(const ViewerContext& vx);

}  // namespace vx
