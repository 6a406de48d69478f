// Doing and undoing half-moves on the position, and the steps forward and back built on them.
#include "chess/play.h"

namespace vx {

namespace {

// Whether move number n (1-based) is in the move list; 101 and beyond never are.
bool MoveExists(const GameRecord& game, int16_t n) { return n >= 1 && n <= MAX_MOVES && game.moveNumbers[n - 1] != 0; }

int16_t& Entry(HalfMoveTable& table, const PositionState& p) { return table[p.moveNumber - 1][p.halfMoveSide]; }

// Moves whatever stands on `from` to `to`, overwriting it, and notes both squares.
void MoveOnBoard(PositionState& p, Square from, Square to, BoardChange& change) {
    if (!from.OnBoard() || !to.OnBoard()) return;
    p.board[to.row][to.col] = p.At(from);
    p.board[from.row][from.col] = EMPTY;
    change.Add(from);
    change.Add(to);
}

// Records a capture before the piece moves, and the castling and en passant tags.
void RecordHalfMove(PositionState& p) {
    const PieceCode target = p.At(p.To());
    if (target != EMPTY) Entry(p.capturedPieces, p) = target;
    if (p.specialKind == KIND_CASTLING) Entry(p.halfMoveTags, p) = TAG_CASTLING;
    if (p.specialKind == KIND_EN_PASSANT) Entry(p.halfMoveTags, p) = TAG_EN_PASSANT;
}

// The rook goes from its corner to the square the king crossed.
void MoveCastlingRook(PositionState& p, BoardChange& change) {
    const Square king = p.From();
    const bool kingSide = p.fromCol < p.toCol;
    change.rookFrom = {static_cast<int16_t>(kingSide ? 7 : 0), king.row};
    change.rookTo = {static_cast<int16_t>(kingSide ? king.col + 1 : king.col - 1), p.toRow};
    Entry(p.capturedPieces, p) = CAPTURE_CASTLING;
    MoveOnBoard(p, change.rookFrom, change.rookTo, change);
}

// Takes the pawn passed by an en passant capture off the board, keeping it as the capture.
void RemoveEnPassantPawn(PositionState& p, BoardChange& change) {
    // The taken pawn stands one row behind the destination as the mover sees it.
    const Square pawn{p.toCol, static_cast<int16_t>(p.fromRow > p.toRow ? p.toRow + 1 : p.toRow - 1)};
    if (!pawn.OnBoard()) return;
    if (p.HasHalfMoveEntry()) Entry(p.capturedPieces, p) = p.At(pawn);
    change.captured = p.At(pawn);
    change.enPassantPawn = pawn;
    p.board[pawn.row][pawn.col] = EMPTY;
    change.Add(pawn);
}

// Turns the pawn on the destination into the piece its promotion letter names.
void PlacePromotedPiece(PositionState& p, const GameRecord& game, BoardChange& change) {
    if (!p.HasHalfMoveEntry()) return;
    const int index = p.moveNumber - 1;
    const char letter = p.halfMoveSide == WHITE_SIDE ? game.whitePromotions[index][0] : game.blackPromotions[index][0];
    const PieceCode code = PieceOf(p.halfMoveSide, PromotionKind(letter));
    p.board[p.toRow][p.toCol] = code;
    Entry(p.halfMoveTags, p) = code;
    change.move.promoted = code;
}

// Applies the checked half-move with its special part.
BoardChange DoHalfMove(PositionState& p, const GameRecord& game) {
    BoardChange change;
    change.move = {p.From(), p.To(), static_cast<MoveKind>(p.specialKind), EMPTY};
    change.captured = p.At(p.To());
    RecordHalfMove(p);
    MoveOnBoard(p, p.From(), p.To(), change);
    switch (p.specialKind) {
        case KIND_CASTLING: MoveCastlingRook(p, change); break;
        case KIND_TWO_SQUARE: Entry(p.halfMoveTags, p) = static_cast<int16_t>(p.toCol + TAG_TWO_SQUARE_BASE); break;
        case KIND_EN_PASSANT: RemoveEnPassantPawn(p, change); break;
        case KIND_PROMOTION: PlacePromotedPiece(p, game, change); break;
        default: break;
    }
    return change;
}

// Puts a piece back on a square.
void PutBack(PositionState& p, PieceCode code, Square s, BoardChange& change) {
    if (!s.OnBoard()) return;
    p.board[s.row][s.col] = code;
    change.Add(s);
}

// With the king's take-back move in the squares, puts the castling rook back in its corner.
void UndoCastlingRook(PositionState& p, BoardChange& change) {
    const bool kingSide = p.fromCol > p.toCol;
    change.rookFrom = {static_cast<int16_t>(kingSide ? 5 : 3), p.fromRow};
    change.rookTo = {static_cast<int16_t>(kingSide ? 7 : 0), p.toRow};
    change.move.kind = KIND_CASTLING;
    MoveOnBoard(p, change.rookFrom, change.rookTo, change);
}

}  // namespace

// White's or Black's text of the current move number.
const MoveText& CurrentMoveText(const PositionState& p, const GameRecord& game) {
    const int16_t index = p.moveNumber - 1;
    return p.halfMoveSide == BLACK_SIDE ? game.blackMoves[index] : game.whiteMoves[index];
}

// -1 becomes White's half of move 1; White's half becomes Black's; Black's the next move.
Advance AdvanceHalfMove(PositionState& p) {
    Advance advance;
    if (p.halfMoveSide == -1) {
        p.halfMoveSide = WHITE_SIDE;
        p.moveNumber = 1;
        advance = {true, true};
    } else if (p.halfMoveSide == WHITE_SIDE) {
        p.halfMoveSide = BLACK_SIDE;
    } else {
        p.halfMoveSide = WHITE_SIDE;
        ++p.moveNumber;
        advance.newMove = true;
    }
    return advance;
}

// Reads the origin (characters 0, 1) and destination (3, 4) of the text.
void DecodeHalfMove(PositionState& p, const GameRecord& game) {
    const MoveText& text = CurrentMoveText(p, game);
    const bool from = LookUpSquare(text[0], text[1], p.fromCol, p.fromRow);
    const bool to = LookUpSquare(text[3], text[4], p.toCol, p.toRow);
    p.halfMoveDecoded = (from && to) ? 1 : 0;
}

// Decodes, checks and, when the check passes, plays the current half-move.
HalfMoveResult PlayHalfMove(PositionState& p, const GameRecord& game) {
    HalfMoveResult result;
    DecodeHalfMove(p, game);
    p.specialKind = KIND_ORDINARY;
    result.verdict = CheckMove(p);
    p.movingPiece = result.verdict.movingPiece;
    if (p.HasHalfMoveEntry()) Entry(p.refusedHalfMoves, p) = result.verdict.Played() ? 0 : 1;
    if (!result.verdict.Played()) return result;
    p.specialKind = result.verdict.kind;
    result.change = DoHalfMove(p, game);
    return result;
}

// Decodes the half-move backward, unpromotes, moves the piece back and restores its capture.
BoardChange TakeBackHalfMove(PositionState& p, const GameRecord& game) {
    BoardChange change;
    const int16_t tag = Entry(p.halfMoveTags, p);
    int16_t& entry = Entry(p.capturedPieces, p);
    const int16_t captured = entry;
    if (captured > 0) entry = 0;

    const MoveText& text = CurrentMoveText(p, game);
    LookUpSquare(text[3], text[4], p.fromCol, p.fromRow);
    LookUpSquare(text[0], text[1], p.toCol, p.toRow);
    change.move = {p.From(), p.To(), KIND_ORDINARY, EMPTY};
    // Only the tag proves a promotion was played: a stray letter on another move must not
    // turn that piece into a pawn.
    if (IsPromotedCode(tag)) {
        change.move = {p.From(), p.To(), KIND_PROMOTION, p.At(p.From())};
        p.board[p.fromRow][p.fromCol] = PieceOf(p.halfMoveSide, PAWN);
    }
    MoveOnBoard(p, p.From(), p.To(), change);
    if (captured >= 1 && captured <= 16) {
        change.captured = captured;
        // The pawn taken en passant stood beside the capturing pawn's origin.
        const Square where = tag == TAG_EN_PASSANT ? Square{p.fromCol, p.toRow} : p.From();
        if (tag == TAG_EN_PASSANT) change.enPassantPawn = where;
        PutBack(p, captured, where, change);
    } else if (captured == CAPTURE_CASTLING) {
        UndoCastlingRook(p, change);
    }
    return change;
}

// Plays the next half-move of the game, or ends the game at a result word or the list's end.
StepReport StepForward(PositionState& p, const GameRecord& game) {
    StepReport report;
    if (p.gameEnded == 1 || !MoveExists(game, p.moveNumber)) return report;
    const int16_t oldSide = p.halfMoveSide, oldMove = p.moveNumber;
    report.advance = AdvanceHalfMove(p);
    report.side = p.halfMoveSide;
    report.moveNumber = p.moveNumber;
    if (report.advance.newMove && !MoveExists(game, p.moveNumber)) {
        // End of the list: the last half-move stays the current one.
        p.gameEnded = 1;
        p.halfMoveSide = oldSide;
        p.moveNumber = oldMove;
        report.outcome = StepOutcome::END_OF_LIST;
        return report;
    }
    if (IsResultWordAnyCase(CurrentMoveText(p, game))) {
        p.gameEnded = 1;
        report.outcome = StepOutcome::RESULT_WORD;
        return report;
    }
    report.result = PlayHalfMove(p, game);
    report.outcome = report.result.verdict.Played() ? StepOutcome::PLAYED : StepOutcome::REFUSED;
    return report;
}

// Takes back the current half-move (a refused one never reached the Board) and the counters.
StepReport StepBack(PositionState& p, const GameRecord& game) {
    StepReport report;
    if (p.halfMoveSide == -1) {
        p.gameEnded = 0;
        p.moveNumber = 1;
        return report;
    }
    report.outcome = StepOutcome::TAKEN_BACK;
    report.side = p.halfMoveSide;
    report.moveNumber = p.moveNumber;
    int16_t& refused = Entry(p.refusedHalfMoves, p);
    if (refused == 1)
        refused = 0;
    else if (!IsResultWordAnyCase(CurrentMoveText(p, game)))
        report.result.change = TakeBackHalfMove(p, game);

    if (--p.halfMoveSide < 0) {
        p.halfMoveSide = BLACK_SIDE;
        --p.moveNumber;
    }
    if (p.moveNumber < 1) {
        p.halfMoveSide = -1;
        p.moveNumber = 1;
    }
    p.gameEnded = 0;
    return report;
}

}  // namespace vx
