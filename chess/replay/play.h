#pragma once
// Stepping through the game record: doing and undoing one half-move on the position, each
// telling what it changed so that whoever shows the board redraws just that.
#include <array>
#include <cstdint>

#include "chess/replay/game_record.h"
#include "chess/base/position.h"
#include "chess/replay/rules.h"

namespace vx {

// What one half-move changed on the Board, done or undone.
struct BoardChange {
    Move move;                   // the piece's own move (undone: from its destination back)
    PieceCode captured = EMPTY;  // taken by it, or put back by the undo
    PieceCode promoted = EMPTY;  // a promotion's new piece, of the moved pawn's colour
    Square rookFrom, rookTo;     // the castling rook's move, when move.kind is castling
    Square enPassantPawn;        // where the pawn taken en passant stood
    std::array<Square, 4> squares{};  // every square whose content changed
    int16_t count = 0;

    void Add(Square s) {
        if (count < static_cast<int16_t>(squares.size())) squares[count++] = s;
    }
};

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
const MoveText& CurrentMoveText(const PositionState& position, const GameRecord& game);

// Moves the counters on by one half-move, nothing else.
Advance AdvanceHalfMove(PositionState& position);

// Sets the four square fields from the current half-move's text.
void DecodeHalfMove(PositionState& position, const GameRecord& game);

// Decodes and checks the current half-move and, when the check passes, plays it with its
// records and special parts. A refusal is remembered, so taking it back changes nothing. A
// game the full rules resolved (fullRules) plays its resolved move instead, and refuses the
// half-move they refused.
HalfMoveResult PlayHalfMove(PositionState& position, const GameRecord& game);

// Takes the current half-move off the Board by its undo record, so the Board is exactly as
// before it was played (a refused or never-played one changes nothing); counters stay.
BoardChange TakeBackHalfMove(PositionState& position, const GameRecord& game);

// One step forward: counters, end of game, then the half-move itself.
StepReport StepForward(PositionState& position, const GameRecord& game);

// One step back: the Board and counters as before the current half-move.
StepReport StepBack(PositionState& position, const GameRecord& game);

}  // namespace vx
