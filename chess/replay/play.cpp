// Doing and undoing half-moves on the position, and the steps forward and back built on them.
#include "chess/replay/play.h"

namespace vx {

namespace {

static_assert(MAX_HALF_MOVE_TABLE == MAX_RECORD_MOVES, "a half-move table row for every move a record holds");

// Whether move number n (1-based) is in the move list.
bool MoveExists(const GameRecord& game, int16_t n) { return HasMove(game, n); }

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

// Turns the pawn on the destination into the piece its promotion letter names, of its colour.
void PlacePromotedPiece(PositionState& p, const GameRecord& game, BoardChange& change) {
    if (!p.HasHalfMoveEntry()) return;
    const int index = p.moveNumber - 1;
    const char letter = p.halfMoveSide == WHITE_SIDE ? game.whitePromotions[index][0] : game.blackPromotions[index][0];
    // The moved pawn's own colour: a malformed text can move the other side's pawn.
    const PieceType type = PromotionKind(letter);
    const PieceCode code = CodeOf(IsBlack(p.movingPiece) ? Color::BLACK : Color::WHITE, type);
    p.board[p.toRow][p.toCol] = code;
    Entry(p.halfMoveTags, p) = code;
    change.move.promotion = type;
    change.promoted = code;
}

// Applies the checked half-move with its special part.
BoardChange DoHalfMove(PositionState& p, const GameRecord& game) {
    BoardChange change;
    change.move = {p.From(), p.To(), static_cast<MoveKind>(p.specialKind), PieceType::NONE};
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

// Keeps what stood on each square the half-move wrote, once a square, from the Board before it.
UndoRecord MakeUndoRecord(const Board& before, const BoardChange& change) {
    UndoRecord record;
    for (int16_t i = 0; i < change.count; ++i) {
        const Square s = change.squares[i];
        bool seen = false;
        for (int16_t j = 0; j < record.count; ++j) seen = seen || record.squares[j] == s;
        if (seen || record.count >= static_cast<int16_t>(record.squares.size())) continue;
        record.squares[record.count] = s;
        record.before[record.count++] = before[s.row][s.col];
    }
    record.move = change.move;
    record.captured = change.captured;
    record.promoted = change.promoted;
    record.rookFrom = change.rookFrom;
    record.rookTo = change.rookTo;
    record.enPassantPawn = change.enPassantPawn;
    return record;
}

// What the take-back reports: the same squares, each move the other way round.
BoardChange ReversedChange(const UndoRecord& record) {
    BoardChange change;
    change.move = {record.move.to, record.move.from, record.move.kind, record.move.promotion};
    change.captured = record.captured;
    change.promoted = record.promoted;
    change.rookFrom = record.rookTo;
    change.rookTo = record.rookFrom;
    change.enPassantPawn = record.enPassantPawn;
    for (int16_t i = 0; i < record.count; ++i) change.Add(record.squares[i]);
    return change;
}

// The table entries of a half-move the full rules resolved, as the text replay makes them,
// so the invariant and the take-back read both kinds of game alike.
void RecordResolvedHalfMove(PositionState& p, const Move& move, PieceCode captured) {
    if (captured != EMPTY) Entry(p.capturedPieces, p) = captured;
    switch (move.kind) {
        case KIND_CASTLING:
            Entry(p.capturedPieces, p) = CAPTURE_CASTLING;
            Entry(p.halfMoveTags, p) = TAG_CASTLING;
            break;
        case KIND_TWO_SQUARE: Entry(p.halfMoveTags, p) = static_cast<int16_t>(move.to.col + TAG_TWO_SQUARE_BASE); break;
        case KIND_EN_PASSANT: Entry(p.halfMoveTags, p) = TAG_EN_PASSANT; break;
        case KIND_PROMOTION: Entry(p.halfMoveTags, p) = p.At(move.to); break;
        default: break;
    }
}

// Plays a resolved move on the Board and reports every square it changed. King and rook of
// a Chess960 castling may each land on the other's square or stay where they stand, so the
// squares are listed (once each, by the undo record) and drawn from the Board after.
BoardChange DoResolvedHalfMove(PositionState& p, const Move& move) {
    BoardChange change;
    change.move = move;
    const Color side = ColorOfSide(p.halfMoveSide);
    if (move.kind == KIND_EN_PASSANT) {
        change.enPassantPawn = {move.to.col, move.from.row};
        change.captured = p.At(change.enPassantPawn);
    } else if (move.kind != KIND_CASTLING) {
        change.captured = p.At(move.to);
    }
    change.Add(move.from);
    change.Add(move.to);
    if (move.kind == KIND_EN_PASSANT) change.Add(change.enPassantPawn);
    if (move.kind == KIND_CASTLING) {
        change.rookFrom = {static_cast<int16_t>(CastlingRookFrom(move)), move.from.row};
        change.rookTo = {static_cast<int16_t>(CastlingRookTo(move)), move.from.row};
        change.Add(change.rookFrom);
        change.Add(change.rookTo);
    }
    PlayOnBoard(p.board, move, side);
    if (move.kind == KIND_PROMOTION) change.promoted = p.At(move.to);
    RecordResolvedHalfMove(p, move, change.captured);
    return change;
}

// The current half-move of a game the full rules resolved: the move is played as resolved;
// the one after the last resolved (the text they refused) is refused.
HalfMoveResult PlayResolvedHalfMove(PositionState& p, const GameRecord& game) {
    HalfMoveResult result;
    const int index = game.PlayedIndex(p.moveNumber, p.halfMoveSide);
    const bool known = p.HasHalfMoveEntry() && index >= 0 && index < static_cast<int>(game.resolvedMoves.size());
    p.specialKind = KIND_ORDINARY;
    if (p.HasHalfMoveEntry()) p.undoRecords[p.moveNumber - 1][p.halfMoveSide] = UndoRecord{};
    if (!known) {
        result.verdict.refusal = MSG_INVALID_MOVE;
        p.halfMoveDecoded = 0;
        if (p.HasHalfMoveEntry()) Entry(p.refusedHalfMoves, p) = 1;
        return result;
    }
    const Move& move = game.resolvedMoves[static_cast<size_t>(index)];
    p.fromCol = move.from.col;
    p.fromRow = move.from.row;
    p.toCol = move.to.col;
    p.toRow = move.to.row;
    p.halfMoveDecoded = 1;
    p.movingPiece = p.At(move.from);
    p.specialKind = move.kind;
    result.verdict.kind = move.kind;
    result.verdict.movingPiece = p.movingPiece;
    Entry(p.refusedHalfMoves, p) = 0;
    const Board before = p.board;
    result.change = DoResolvedHalfMove(p, move);
    p.undoRecords[p.moveNumber - 1][p.halfMoveSide] = MakeUndoRecord(before, result.change);
    return result;
}

}  // namespace

void ResetPositionState(PositionState& position, const GameRecord& game) {
    ResetPositionState(position, game.start.board, game.StartSide());
}

// White's or Black's text of the current move number.
const MoveText& CurrentMoveText(const PositionState& p, const GameRecord& game) {
    const int16_t index = p.moveNumber - 1;
    return p.halfMoveSide == BLACK_SIDE ? game.blackMoves[index] : game.whiteMoves[index];
}

// -1 becomes the first half-move (White's of move 1, or Black's when Black starts); White's half becomes Black's; Black's the next move.
Advance AdvanceHalfMove(PositionState& p) {
    Advance advance;
    if (p.halfMoveSide == -1) {
        p.halfMoveSide = p.startSide;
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
    if (game.fullRules) return PlayResolvedHalfMove(p, game);
    HalfMoveResult result;
    DecodeHalfMove(p, game);
    p.specialKind = KIND_ORDINARY;
    result.verdict = CheckMove(p);
    if (game.refusedHalfMove >= 0 && p.HasHalfMoveEntry() &&
        2 * (p.moveNumber - 1) + p.halfMoveSide == game.refusedHalfMove) {
        result.verdict.refusal = MSG_INVALID_MOVE;
    }
    p.movingPiece = result.verdict.movingPiece;
    if (p.HasHalfMoveEntry()) {
        Entry(p.refusedHalfMoves, p) = result.verdict.Played() ? 0 : 1;
        p.undoRecords[p.moveNumber - 1][p.halfMoveSide] = UndoRecord{};
    }
    if (!result.verdict.Played()) return result;
    p.specialKind = result.verdict.kind;
    const Board before = p.board;
    result.change = DoHalfMove(p, game);
    if (p.HasHalfMoveEntry()) p.undoRecords[p.moveNumber - 1][p.halfMoveSide] = MakeUndoRecord(before, result.change);
    return result;
}

// Puts back what the half-move's record says stood on each square it changed; the capture
// entry is cleared and the tag stays, and the square fields name the move backward.
BoardChange TakeBackHalfMove(PositionState& p, const GameRecord&) {
    if (!p.HasHalfMoveEntry()) return {};
    UndoRecord& record = p.undoRecords[p.moveNumber - 1][p.halfMoveSide];
    int16_t& entry = Entry(p.capturedPieces, p);
    if (entry > 0) entry = 0;
    if (record.count == 0) return {};
    for (int16_t i = record.count - 1; i >= 0; --i) {
        const Square s = record.squares[i];
        p.board[s.row][s.col] = record.before[i];
    }
    p.fromCol = record.move.to.col;
    p.fromRow = record.move.to.row;
    p.toCol = record.move.from.col;
    p.toRow = record.move.from.row;
    const BoardChange change = ReversedChange(record);
    record = UndoRecord{};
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
    if (p.moveNumber < 1 || (p.moveNumber == 1 && p.halfMoveSide < p.startSide)) {
        p.halfMoveSide = -1;
        p.moveNumber = 1;
    }
    p.gameEnded = 0;
    return report;
}

}  // namespace vx
