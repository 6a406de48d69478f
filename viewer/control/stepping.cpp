#include "viewer/control/stepping.h"

#include <cstdio>

#include "chess/replay/play.h"
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"
#include "viewer/control/marks.h"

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

namespace {

// The record's entry (1-based) of the list's last move; 0 for a game with no moves.
int LastMoveEntry(const GameRecord& game) {
    int last = 0;
    while (last < static_cast<int>(game.moveNumbers.size()) && game.moveNumbers[static_cast<size_t>(last)] != 0) ++last;
    return last;
}

// Whether the half-move after the current one is of move `last` at most and no result word.
bool NextHalfMoveIsPlayable(const PositionState& position, const GameRecord& game, int last) {
    const bool white = position.halfMoveSide() != WHITE_SIDE;
    const int move = position.halfMoveSide() == BLACK_SIDE ? position.moveNumber() + 1 : position.moveNumber();
    if (move > last || move > MoveSlots(game)) return false;
    return !IsResultWordAnyCase(white ? game.whiteMoves[move - 1] : game.blackMoves[move - 1]);
}

}  // namespace

void GoToLastHalfMove(ViewerContext& vx) {
    const int last = LastMoveEntry(vx.game);
    char* entry = vx.display.entryFieldTable[0].text;
    if (last == 0 || !entry) return;
    std::snprintf(entry, ENTRY_TEXT_BYTES, "%d", vx.game.moveNumbers[static_cast<size_t>(last - 1)]);
    GoToMove(vx.displayView(), vx.position, vx.game, vx.autoPlay);
    // A go-to stopped short by a refusal or a result word stays where it stopped.
    const PositionState& p = vx.position;
    if (p.moveNumber() != last) return;
    while (p.gameEnded() == 0 && !p.CurrentRefused() && NextHalfMoveIsPlayable(p, vx.game, last)) NextMove(vx);
    DrawCommentArea(vx.displayView(), vx.position, vx.game);
}

// Position, view, panel line and auto-play go back to their start values before the redraw.
void ResetGame(ViewerContext& vx) {
    ResetPositionState(vx.position, vx.game);
    ResetBoardView(vx.display);
    vx.display.panelLine = 0;
    vx.display.commentScroll = {};
    vx.autoPlay = 0;
    RedrawScreen(vx.displayView(), vx.position, vx.game);
}

}  // namespace vx
