#pragma once
// Stepping forward and back through the game record, and the rules check.
#include <cstdint>

namespace vx {

struct ViewerContext;
struct PositionState;

// The reset values of the position (board in the normal view, auto-play off), drawing nothing.
void ResetPositionState(ViewerContext& vx);

// Board column and row of a square name in the current view, either case; false when
// the letter or the digit names no file or rank.
bool LookUpSquare(const PositionState& position, char file, char rank, int16_t& col, int16_t& row);

void StepForward(ViewerContext& vx);
void DecodeHalfMove(ViewerContext& vx);
void PlayHalfMove(ViewerContext& vx);
void RecordHalfMove(ViewerContext& vx);
void MoveCastlingRook(ViewerContext& vx, bool redraw);
void TagTwoSquareAdvance(ViewerContext& vx);

void StepBack(ViewerContext& vx);
int16_t PrepareStepBack(ViewerContext& vx);

// 0 when the decoded half-move may be played; -1 after its message box was shown.
int16_t CheckMove(ViewerContext& vx);
void BuildTestBoard(ViewerContext& vx);

}  // namespace vx
