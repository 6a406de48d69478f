#include "viewer/control/stepping.h"

#include "chess/play.h"
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"

namespace vx {

// Panel line first, then the refusal's box over it, then the squares the half-move changed.
StepReport NextMove(ViewerContext& vx) {
    const StepReport report = StepForward(vx.position, vx.game);
    if (report.outcome == StepOutcome::END_OF_LIST) vx.autoPlay = 0;
    WriteStepForwardPanel(vx.displayView(), vx.game, report);
    if (report.outcome == StepOutcome::REFUSED) ShowMessage(vx.displayView(), report.result.verdict.refusal);
    RedrawChangedSquares(vx.displayView(), vx.position, report.result.change);
    return report;
}

// Takes back on the Board, then shows the panel and the squares as they now are.
void PreviousMove(ViewerContext& vx) {
    const StepReport report = StepBack(vx.position, vx.game);
    WriteStepBackPanel(vx.displayView(), vx.position, vx.game, report);
    RedrawChangedSquares(vx.displayView(), vx.position, report.result.change);
}

// Position, view, panel line and auto-play go back to their start values before the redraw.
void ResetGame(ViewerContext& vx) {
    ResetPositionState(vx.position);
    ResetBoardView(vx.display);
    vx.display.panelLine = 0;
    vx.autoPlay = 0;
    RedrawScreen(vx.displayView(), vx.position, vx.game);
}

}  // namespace vx
