// Any bytes as a game file: the reader and the conversion must stay inside the record, and
// stepping the game to its end and back must stay inside the position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "chess/play.h"
#include "chess/reader.h"

namespace {

template <int N>
void CheckSlot(const vx::TextSlot<N>& slot) {
    if (slot.text[N - 1] != '\0') std::abort();
}

// Steps to the end and back: the sanitizers watch every table index on the way, the position
// record stays sound at every step, and taking back every half-move played must give the
// start position again.
void ReplayForwardAndBack(const vx::GameRecord& game) {
    vx::PositionState p;
    for (int guard = 0; guard <= 2 * vx::MAX_MOVES && p.gameEnded == 0; ++guard) {
        if (vx::StepForward(p, game).outcome == vx::StepOutcome::NOTHING) break;
        if (!p.Invariant().empty()) std::abort();
    }
    for (int guard = 0; guard <= 2 * vx::MAX_MOVES && p.halfMoveSide != -1; ++guard) {
        vx::StepBack(p, game);
        if (!p.Invariant().empty()) std::abort();
    }
    if (p.halfMoveSide != -1) std::abort();
    if (p.board != vx::initialPosition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vx::GameRecord game;  // reused like the viewer's one record, to exercise reloads
    vx::LoadGameFromBytes(game, std::span<const char>(reinterpret_cast<const char*>(data), size));
    for (int k = 0; k < vx::MAX_MOVES; ++k) {
        if (game.moveNumbers[k] != 0 && game.moveNumbers[k] != k + 1) std::abort();
        CheckSlot(game.whiteMoves[k]);
        CheckSlot(game.blackMoves[k]);
        CheckSlot(game.whiteNotes[k]);
        CheckSlot(game.blackNotes[k]);
    }
    if (game.commentLines.size() > static_cast<size_t>(vx::MAX_COMMENT_LINES)) std::abort();
    for (const auto& line : game.commentLines) {
        if (line.text[vx::COMMENT_WIDTH] != '\0') std::abort();
    }
    for (const auto& entry : game.commentIndex) {
        for (int side = 0; side < 2; ++side) {
            if (entry.hasComment[side] == 0) continue;
            if (entry.firstLine[side] + entry.lineCount[side] > static_cast<int>(game.commentLines.size())) std::abort();
        }
    }
    ReplayForwardAndBack(game);
    return 0;
}
