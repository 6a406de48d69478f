#pragma once
// Stepping through the game record: doing and undoing one half-move on the position, each
// telling what it changed so that whoever shows the board redraws just that.
#include <array>
#include <cstdint>

#include "chess/replay/game_record.h"
#include "chess/base/position.h"
#include "chess/replay/rules.h"

namespace vx {

// The rules' verdict on a half-move and, when it was played, what it changed.
struct HalfMoveResult {
    Verdict verdict;
    BoardChange change;
};

// How the counters moved on to the next half-move.
struct Advance {
    bool newMove = false;    // a new move number began
    bool fromStart = false;  // it was the first half-move of the game
};

enum class StepOutcome : int16_t {
    NOTHING,      // at the start (back) or after the end (forward): nothing changed
    END_OF_LIST,  // the move list ended; the game is over and the counters stay
    RESULT_WORD,  // a result word was reached; the game is over
    PLAYED,
    REFUSED,
    TAKEN_BACK,
};

// One step forward or back: what happened, to which half-move, and the Board's changes.
struct StepReport {
    StepOutcome outcome = StepOutcome::NOTHING;
    Advance advance;          // forward: how the counters moved
    int16_t side = -1;        // the half-move stepped over
    int16_t moveNumber = 1;
    HalfMoveResult result;
};

// Puts the position back to the game's start: its board, and its first half-move's side.
void ResetPositionState(PositionState& position, const GameRecord& game);

// The move text of the current half-move (White's or Black's slot of moveNumber).
inline const MoveText& CurrentMoveText(const PositionState& position, const GameRecord& game) {
    const auto index = static_cast<size_t>(position.moveNumber() - 1);
    return position.halfMoveSide() == BLACK_SIDE ? game.blackMoves[index] : game.whiteMoves[index];
}

// Moves the counters on by one half-move, nothing else.
Advance AdvanceHalfMove(PositionState& position);

// Sets the four square fields from the current half-move's text.
void DecodeHalfMove(PositionState& position, const GameRecord& game);

// Decodes and checks the current half-move and, when the check passes, plays it with its
// records and special parts. A refusal is remembered, so taking it back changes nothing. A
// game the full rules resolved (fullRules) plays its resolved move instead, and refuses the
// half-move they refused.
HalfMoveResult PlayHalfMove(PositionState& position, const GameRecord& game);

// Takes the current half-move off the Board by its record (the squares it wrote and what
// stood there), so the Board is exactly as before it was played (a refused or never-played
// one changes nothing); counters stay.
BoardChange TakeBackHalfMove(PositionState& position, const GameRecord& game);

// One step forward: counters, end of game, then the half-move itself.
StepReport StepForward(PositionState& position, const GameRecord& game);

// One step back: the Board and counters as before the current half-move.
StepReport StepBack(PositionState& position, const GameRecord& game);

// How a replay from the game's start went: the steps it took, how many of them began a new
// move number after the first (the move panel's line moves on at each), and the last step.
struct ReplayReport {
    int steps = 0;
    int newMoves = 0;
    StepReport last;
    // Whether a step that was not played (a refusal, a result word, the end) stopped it.
    bool Stopped() const { return steps > 0 && last.outcome != StepOutcome::PLAYED; }
};

// Puts the position back to the game's start and steps forward `halfMoves` times, stopping
// after the first step that is not played; nothing is drawn.
ReplayReport ReplayTo(PositionState& position, const GameRecord& game, int halfMoves);

// The steps from the game's start to the first half-move of its move entry n (1-based): 0 for
// move 1, which the start stands at already.
int HalfMovesToMove(const GameRecord& game, int n);

}  // namespace vx
