// Stepping back: the current half-move is taken off the panel and the Board.
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"
#include "viewer/engine/engine.h"

namespace vx {

namespace {

constexpr bool IsPromotedCode(int16_t tag) { return (tag >= 2 && tag <= 5) || (tag >= 12 && tag <= 15); }

// Undoes the current half-move on the Board: piece back, capture back, rook back.
void TakeBackOnBoard(ViewerContext& vx) {
    PositionState& p = vx.position;
    const int16_t tag = p.halfMoveTags[p.moveNumber - 1][p.halfMoveSide];
    const int16_t captured = PrepareStepBack(vx);
    MovePiece(vx);
    if (captured >= 1 && captured <= 16) {
        // After PrepareStepBack the from-square is the half-move's destination.
        if (tag == TAG_EN_PASSANT)
            PutPiece(vx, captured, p.toRow, p.fromCol);
        else
            PutPiece(vx, captured, p.fromRow, p.fromCol);
    } else if (captured == CAPTURE_CASTLING) {
        UndoCastlingRook(vx);
    }
}

}  // namespace

// Takes back the current half-move and moves the counters and the panel back by one.
void StepBack(ViewerContext& vx) {
    PositionState& p = vx.position;
    int16_t& panelLine = vx.display.panelLine;
    if (p.halfMoveSide == -1) {
        p.gameEnded = 0;
        p.moveNumber = 1;
        return;
    }

    ErasePanelLine(vx, panelLine);
    if (p.halfMoveSide == 1) DrawPanelLine(vx, p.moveNumber - 1, panelLine, WHITE_HALF_ONLY);

    int16_t& refused = p.refusedHalfMoves[p.moveNumber - 1][p.halfMoveSide];
    if (refused == 1) {
        // It never reached the Board, so there is nothing to take back there.
        refused = 0;
    } else if (!IsResultWordAnyCase(CurrentMoveText(vx))) {
        TakeBackOnBoard(vx);
    }

    --p.halfMoveSide;
    if (p.halfMoveSide < 0) {
        p.halfMoveSide = 1;
        --p.moveNumber;
        --panelLine;
    }
    if (p.moveNumber < 1) {
        p.halfMoveSide = -1;
        p.moveNumber = 1;
        panelLine = 0;
    } else if (panelLine < 0) {
        panelLine = 9;
        ClearMovePanel(vx);
        RedrawPanelPage(vx);
    }
    p.gameEnded = 0;
}

// Returns and clears the capture entry, decodes the half-move backward and unpromotes.
int16_t PrepareStepBack(ViewerContext& vx) {
    PositionState& p = vx.position;
    const int16_t index = p.moveNumber - 1, side = p.halfMoveSide;
    int16_t& entry = p.capturedPieces[index][side];
    const int16_t captured = entry;
    if (captured > 0) entry = 0;

    const MoveText& text = CurrentMoveText(vx);
    LookUpSquare(p, text[3], text[4], p.fromCol, p.fromRow);
    LookUpSquare(p, text[0], text[1], p.toCol, p.toRow);

    // Only the tag proves a promotion was played: a stray letter on another move must not
    // turn that piece into a pawn.
    if (IsPromotedCode(p.halfMoveTags[index][side]))
        p.board[p.fromRow][p.fromCol] = side == 0 ? PAWN : static_cast<PieceCode>(PAWN + BLACK_OFFSET);
    return captured;
}

}  // namespace vx
