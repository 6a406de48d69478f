#pragma once
// Move marks, go-to-move and the jump to the next mark. The marks live in the game record;
// go-to replays the position and shows it; each takes only what it reads or changes.
#include <cstdint>

#include "chess/replay/game_record.h"
#include "chess/base/position.h"
#include "viewer/display/display_view.h"

namespace vx {

// SPACE: marks the current move number, or unmarks it, with the box saying which.
void ToggleMark(DisplayView view, const PositionState& position, GameRecord& game);
// Alt+X: every mark gone, silently.
void ClearMarks(GameRecord& game);
// Alt+J: go-to the next marked move after the current one, wrapping round to move 1.
void JumpToNextMark(DisplayView view, PositionState& position, const GameRecord& game, int16_t& autoPlay);
// Alt+G once the number is typed in entry field 0: the replay to White's half of that move,
// shown once; auto-play stops. A number the game has no move of gets its message only.
void GoToMove(DisplayView view, PositionState& position, const GameRecord& game, int16_t& autoPlay);
// The move panel page that holds the current move, up to it.
void RedrawMovePage(DisplayView view, const PositionState& position, const GameRecord& game);

}  // namespace vx
