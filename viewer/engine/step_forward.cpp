// Stepping forward: counters, panel line, end of game, decoding and playing one half-move.
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"
#include "viewer/engine/engine.h"

namespace vx {

namespace {

// Whether move number n (1-based) is in the move list; 101 and beyond never are.
bool MoveExists(const ViewerContext& vx, int16_t n) {
    return n >= 1 && n <= MAX_MOVES && vx.game.moveNumbers[n - 1] != 0;
}

}  // namespace

// Plays the next half-move of the game, or ends the game at a result word or the list's end.
void StepForward(ViewerContext& vx) {
    PositionState& p = vx.position;
    int16_t& panelLine = vx.display.panelLine;
    if (p.gameEnded == 1 || !MoveExists(vx, p.moveNumber)) return;

    const int16_t oldSide = p.halfMoveSide, oldMove = p.moveNumber, oldLine = panelLine;
    bool newMove = false;
    if (p.halfMoveSide == -1) {
        p.halfMoveSide = 0;
        p.moveNumber = 1;
        panelLine = 0;
        newMove = true;
    } else if (p.halfMoveSide == 0) {
        p.halfMoveSide = 1;
    } else {
        p.halfMoveSide = 0;
        ++p.moveNumber;
        ++panelLine;
        newMove = true;
    }

    if (newMove && !MoveExists(vx, p.moveNumber)) {
        // End of the list: the last half-move stays the current one.
        p.gameEnded = 1;
        vx.autoPlay = 0;
        p.halfMoveSide = oldSide;
        p.moveNumber = oldMove;
        panelLine = oldLine;
        return;
    }

    if (panelLine > 9) {
        panelLine = 0;
        ClearMovePanel(vx);
    }
    DrawPanelLine(vx, p.moveNumber - 1, panelLine, p.halfMoveSide == 0 ? WHITE_HALF_ONLY : BOTH_HALVES);

    if (IsResultWordAnyCase(CurrentMoveText(vx))) {
        p.gameEnded = 1;
        return;
    }
    DecodeHalfMove(vx);
    PlayHalfMove(vx);
}

// Reads the origin (characters 0, 1) and destination (3, 4) through the current view's names.
void DecodeHalfMove(ViewerContext& vx) {
    PositionState& p = vx.position;
    const MoveText& text = CurrentMoveText(vx);
    const bool from = LookUpSquare(p, text[0], text[1], p.fromCol, p.fromRow);
    const bool to = LookUpSquare(p, text[3], text[4], p.toCol, p.toRow);
    p.halfMoveDecoded = (from && to) ? 1 : 0;
}

// Checks the half-move and applies it with its castling rook, tag, en passant or promotion.
void PlayHalfMove(ViewerContext& vx) {
    PositionState& p = vx.position;
    p.specialKind = KIND_ORDINARY;
    if (CheckMove(vx) == -1) return;
    RecordHalfMove(vx);
    MovePiece(vx);
    switch (p.specialKind) {
        case KIND_CASTLING: MoveCastlingRook(vx, true); break;
        case KIND_TWO_SQUARE: TagTwoSquareAdvance(vx); break;
        case KIND_EN_PASSANT: RemoveEnPassantPawn(vx); break;
        case KIND_PROMOTION: PlacePromotedPiece(vx); break;
        default: break;
    }
}

// Records a capture before the piece moves, and the castling and en passant tags.
void RecordHalfMove(ViewerContext& vx) {
    PositionState& p = vx.position;
    const int16_t index = p.moveNumber - 1, side = p.halfMoveSide;
    const PieceCode target = p.board[p.toRow][p.toCol];
    if (target != EMPTY) p.capturedPieces[index][side] = target;
    if (p.specialKind == KIND_CASTLING) p.halfMoveTags[index][side] = TAG_CASTLING;
    if (p.specialKind == KIND_EN_PASSANT) p.halfMoveTags[index][side] = TAG_EN_PASSANT;
}

// The rook goes from its corner to the square the king crossed; works in either view.
void MoveCastlingRook(ViewerContext& vx, bool redraw) {
    PositionState& p = vx.position;
    if (p.fromCol < p.toCol) {
        p.toCol = p.fromCol + 1;
        p.fromCol = 7;
    } else {
        p.toCol = p.fromCol - 1;
        p.fromCol = 0;
    }
    p.capturedPieces[p.moveNumber - 1][p.halfMoveSide] = CAPTURE_CASTLING;
    if (redraw) MovePiece(vx);
}

// The tag names the column the pawn arrived in, so the reader knows it went two squares.
void TagTwoSquareAdvance(ViewerContext& vx) {
    PositionState& p = vx.position;
    p.halfMoveTags[p.moveNumber - 1][p.halfMoveSide] = static_cast<int16_t>(p.toCol + TAG_TWO_SQUARE_BASE);
}

}  // namespace vx
