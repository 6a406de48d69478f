#pragma once
// Move marks, go-to-move and the jump to the next mark.

namespace vx {

struct ViewerContext;

void ToggleMark(ViewerContext& vx);
void ClearMarks(ViewerContext& vx);
void JumpToNextMark(ViewerContext& vx);
void GoToMove(ViewerContext& vx);
void RedrawMovePage(ViewerContext& vx);

}  // namespace vx
