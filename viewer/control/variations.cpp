// A variation's line is a record of its own, filled as a game's is, so stepping, the move
// panel, the comment area and the board marks inside it are those of any game.
#include "viewer/control/variations.h"

#include <string>

#include "chess/pgn/pgn_record.h"
#include "chess/replay/play.h"
#include "platform/console/keys.h"
#include "viewer/context.h"
#include "viewer/control/player_view.h"
#include "viewer/control/stepping.h"
#include "viewer/display/boxes.h"
#include "viewer/display/panels.h"
#include "viewer/display/player_view.h"

namespace vx {

namespace {

// How many half-moves of the line shown the position has stepped over.
size_t CurrentPly(const ViewerContext& vx) { return SteppedPly(vx.position, vx.game); }

// "(12...Nc6) 2/3 depth 1": the variation's first half-move, which of the branch's it is, how deep.
std::string LineLabel(const ViewerContext& vx) {
    const VariationState& s = vx.variations;
    if (s.left.empty()) return {};
    const LeftLine& from = s.left.back();
    const size_t ply = from.branchPly;
    // Numbered as the game's panel numbers it: a set-up game from its FEN's move and side.
    const size_t slot = ply + static_cast<size_t>(2 * (vx.game.FirstMoveNumber() - 1) + vx.game.StartSide());
    const std::string number = std::to_string(slot / 2 + 1) + (slot % 2 == 0 ? "." : "...");
    const std::vector<std::string>& san = vx.playerNotes.san;
    const std::string move = ply < san.size() ? san[ply] : std::string();
    return "(" + number + move + ") " + std::to_string(from.variation + 1) + "/" +
           std::to_string(from.line.moves[ply].variations.size()) + " depth " + std::to_string(s.left.size());
}

// The position replayed from the start to half-move `ply` of the line, without drawing, the
// move panel's line moving on as stepping moves it. A refusal stops it, with its box.
void ReplayTo(ViewerContext& vx, size_t ply) {
    const ReplayReport replay = ReplayTo(vx.position, vx.game, static_cast<int>(ply));
    vx.display.panelLine = static_cast<int16_t>(replay.newMoves % 10);
    if (replay.last.outcome == StepOutcome::REFUSED) ShowMessage(vx.displayView(), replay.last.result.verdict.refusal);
}

// The line now in vx.variations.line and vx.game, with what its comment area shows, shown at
// half-move `ply`.
void ShowLine(ViewerContext& vx, size_t ply, std::vector<std::vector<std::string>> comments) {
    MakePlayerNotes(vx, vx.variations.line.tags);
    vx.playerNotes.comments = std::move(comments);
    vx.display.lineLabel = LineLabel(vx);
    vx.display.cues = {};
    vx.display.commentScroll = {};
    vx.autoPlay = 0;
    ReplayTo(vx, ply);
    RedrawScreen(vx.displayView(), vx.position, vx.game);
    RedrawSteppedPanel(vx.displayView(), vx.position, vx.game);
}

// Variation k of those replacing half-move `ply` of the line shown, at its first half-move.
void Enter(ViewerContext& vx, size_t ply, size_t k) {
    VariationState& s = vx.variations;
    PgnGame next = VariationLine(s.line, ply, k);
    s.left.push_back({std::move(s.line), vx.game, std::move(vx.playerNotes.comments), ply, k});
    s.line = std::move(next);
    PgnLoadResult result;
    result.found = true;
    FillGameRecord(s.line, vx.game, result, MAX_RECORD_MOVES, PgnShownComments::WITH_VARIATIONS);
    s.justLeft = false;
    ShowLine(vx, ply + 1, std::move(result.shownComments));
}

// The line the shown one was entered from, at the branch point: the position before the
// half-move the variation replaced.
void Leave(ViewerContext& vx) {
    VariationState& s = vx.variations;
    LeftLine from = std::move(s.left.back());
    s.left.pop_back();
    s.line = std::move(from.line);
    vx.game = std::move(from.record);
    s.justLeft = true;
    s.leftPly = from.branchPly;
    s.leftVariation = from.variation;
    ShowLine(vx, from.branchPly, std::move(from.comments));
}

bool AtVariationStart(const ViewerContext& vx) {
    const VariationState& s = vx.variations;
    return !s.left.empty() && CurrentPly(vx) == s.left.back().branchPly + 1;
}

}  // namespace

void KeepMainLine(ViewerContext& vx) {
    vx.variations.left.clear();
    vx.variations.justLeft = false;
    vx.display.lineLabel.clear();
}

void EnterVariation(ViewerContext& vx) {
    VariationState& s = vx.variations;
    const size_t ply = CurrentPly(vx);
    // Only where the Board stands after the line's own half-moves: not at a refusal or a result.
    const bool onLine = vx.gameNumber != 0 && s.enterable && static_cast<size_t>(PlayedPly(vx.position, vx.game)) == ply &&
                        vx.position.gameEnded() == 0;
    if (onLine && ply < s.line.moves.size() && !s.line.moves[ply].variations.empty()) {
        const size_t count = s.line.moves[ply].variations.size();
        const bool again = s.justLeft && s.leftPly == ply;
        Enter(vx, ply, again ? (s.leftVariation + 1) % count : 0);
        return;
    }
    if (onLine && AtVariationStart(vx)) {
        const LeftLine& from = s.left.back();
        const size_t branch = from.branchPly;
        const size_t count = from.line.moves[branch].variations.size();
        const size_t next = (from.variation + 1) % count;
        Leave(vx);
        Enter(vx, branch, next);
        return;
    }
    vx.console.PutChar(static_cast<char>(KEY_BEL));
}

void StepBackInLine(ViewerContext& vx) {
    if (AtVariationStart(vx)) {
        Leave(vx);
        return;
    }
    vx.variations.justLeft = false;
    PreviousMove(vx);
}

void LeaveVariation(ViewerContext& vx) {
    if (vx.variations.left.empty()) {
        vx.console.PutChar(static_cast<char>(KEY_BEL));
        return;
    }
    Leave(vx);
}

void ReturnToMainLine(ViewerContext& vx) {
    VariationState& s = vx.variations;
    if (s.left.empty()) return;
    LeftLine main = std::move(s.left.front());
    s.line = std::move(main.line);
    vx.game = std::move(main.record);
    KeepMainLine(vx);
    ShowLine(vx, main.branchPly, std::move(main.comments));
}

size_t VariationDepth(const ViewerContext& vx) { return vx.variations.left.size(); }

}  // namespace vx
