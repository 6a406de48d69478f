#pragma once
// The rules check: a question about the current half-move that changes nothing.
#include "chess/base/messages.h"
#include "chess/base/position.h"

namespace vx {

// What the check found: played (no message) or refused with the message to show, and for a
// played half-move its kind and the piece that moves.
struct Verdict {
    MessageName refusal = MSG_NONE;
    int16_t kind = KIND_ORDINARY;
    PieceCode movingPiece = EMPTY;

    bool Played() const { return refusal == MSG_NONE; }
};

// The Board turned so the mover plays from row 0 upwards, and the half-move's two squares as
// they are on it: the frame the check's rules are written in (the check itself counts rows
// from the mover's side on the Board, without making this copy).
struct TestBoard {
    Board board;  // filled whole by BuildTestBoard
    Square from;
    Square to;
};

// Decides whether the decoded half-move (the position's squares) may be played.
Verdict CheckMove(const PositionState& position);

// The test board for the mover of the current half-move.
TestBoard BuildTestBoard(const PositionState& position);

}  // namespace vx
