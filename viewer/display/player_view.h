#pragma once
// The player's view on the Parts' screen: SAN in the move panel, the game's names in the
// title panel, the opening in the comment area and the last move and check on the board.
#include <cstddef>
#include <string>

#include "chess/replay/game_record.h"
#include "chess/base/position.h"
#include "viewer/display/display_view.h"
#include "viewer/display/player_notes.h"

namespace vx {

// How many half-moves of the game stand on the Board: the current one unless it was refused
// or is a result word.
int PlayedPly(const PositionState& position, const GameRecord& game);

// How many half-moves the position has stepped over, counted from the game's first (Black's
// when Black starts), refused ones and a result word too: 0 at the start.
size_t SteppedPly(const PositionState& position, const GameRecord& game);

// The text of move index k's half (side 0 White, 1 Black) in the player's view: the SAN of
// the played half-move with the note marks beside + and #, else the record's own text.
std::string PlayerHalfMoveText(const PlayerNotes& notes, const GameRecord& game, int k, int side);

// The five title lines in the player's view.
void DrawPlayerTitle(DisplayView view, const PlayerNotes& notes);

// The opening of the game so far, "C70 Ruy Lopez: Morphy Defense"; empty when none.
std::string OpeningLine(const PlayerNotes& notes, const PositionState& position, const GameRecord& game);

// What the board should mark now: nothing where the Board is not the full rules' position.
BoardCues CuesFor(const PlayerNotes& notes, const PositionState& position, const GameRecord& game);

// Takes the marks off the squares marked so far and marks `cues`.
void ShowBoardCues(DisplayView view, const PositionState& position, const BoardCues& cues);

}  // namespace vx
