#pragma once
// Stepping forward and back through the game record, and the rules check.
#include <cstdint>

#include "viewer/engine/position.h"
#include "viewer/gamefile/game_record.h"

namespace vx {

struct ViewerContext;

// The reset values of the position (board in the normal view, auto-play off), drawing nothing.
void ResetPositionState(ViewerContext& vx);

// Board column and row of a square name in the current view, either case; false when
// the letter or the digit names no file or rank. A character that matches nothing
// leaves its index as it was.
bool LookUpSquare(const PositionState& position, char file, char rank, int16_t& col, int16_t& row);

// The move text of the current half-move (White's or Black's slot of moveNumber).
const MoveText& CurrentMoveText(const ViewerContext& vx);

// Whether the five characters, upper-cased, are one of the result words.
bool IsResultWordAnyCase(const MoveText& text);

// One step forward: counters, panel line, end of game, then the half-move itself.
void StepForward(ViewerContext& vx);
// Sets the four square fields from the current half-move's text in the current view.
void DecodeHalfMove(ViewerContext& vx);
// Checks the decoded half-move and, when it passes, applies it with its special parts.
void PlayHalfMove(ViewerContext& vx);
// Fills the capture entry and the tag of the half-move about to be applied.
void RecordHalfMove(ViewerContext& vx);
// Moves the rook of a castling whose king has moved; with redraw off only the squares are set.
void MoveCastlingRook(ViewerContext& vx, bool redraw);
// Writes the tag of a two-square pawn advance.
void TagTwoSquareAdvance(ViewerContext& vx);

// One step back: panel, Board and counters as before the current half-move.
void StepBack(ViewerContext& vx);
// Clears and returns the capture entry, decodes the half-move backward, unpromotes.
int16_t PrepareStepBack(ViewerContext& vx);

// 0 when the decoded half-move may be played; -1 after its message box was shown.
int16_t CheckMove(ViewerContext& vx);
// Fills testBoard and the two test squares, turned so the mover plays up from row 0.
void BuildTestBoard(ViewerContext& vx);

}  // namespace vx
