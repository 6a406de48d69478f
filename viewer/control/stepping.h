#pragma once
// The stepping commands: the core moves the position, the display shows the step, and a
// refusal is shown in its message box.
#include "chess/replay/play.h"

namespace vx {

struct ViewerContext;

// The Next Move command (without the comment area): one step forward, shown; what the core's
// StepForward reported.
StepReport NextMove(ViewerContext& vx);
// The Previous Move command (without the comment area): one step back, shown.
void PreviousMove(ViewerContext& vx);
// End: the last half-move of the game, reached as go-to its last move number and the steps
// from there to the last half-move before the list's end or a result word.
void GoToLastHalfMove(ViewerContext& vx);
// Starts the replay again from the first position, in the normal view, auto-play off, and
// draws the whole screen.
void ResetGame(ViewerContext& vx);

}  // namespace vx
