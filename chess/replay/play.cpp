// Doing and undoing half-moves on the position, and the steps forward and back built on them.
#include "chess/replay/play.h"

namespace vx {

namespace {

static_assert(MAX_HALF_MOVE_TABLE == MAX_RECORD_MOVES, "a half-move record row for every move a game record holds");

// Whether move number n (1-based) is in the move list.
bool MoveExists(const GameRecord& game, int16_t n) { return HasMove(game, n); }

// Notes a square the half-move is about to write, with what stands there now; the first note
// of a square is the one the take-back puts back last, so it holds what stood there before.
void Note(HalfMoveRecord& r, const Board& board, Square s) {
    BoardChange& c = r.change;
    if (c.count >= static_cast<int16_t>(c.squares.size())) return;
    r.before[static_cast<size_t>(c.count)] = board[s.row][s.col];
    c.Add(s);
}

// Moves whatever stands on `from` to `to`, overwriting it, noting both squares first; inlined,
// as every half-move runs it.
[[gnu::always_inline]] inline void MoveOnBoard(PositionData& p, HalfMoveRecord& r, Square from, Square to) {
    if (!from.OnBoard() || !to.OnBoard()) return;
    Note(r, p.board, from);
    Note(r, p.board, to);
    p.board[to.row][to.col] = p.At(from);
    p.board[from.row][from.col] = EMPTY;
}

// Records a capture before the piece moves, and the castling and en passant tags.
void RecordHalfMove(const PositionData& p, HalfMoveRecord& r) {
    const PieceCode target = p.At(p.To());
    if (target != EMPTY) r.capture = target;
    if (p.specialKind == KIND_CASTLING) r.tag = TAG_CASTLING;
    if (p.specialKind == KIND_EN_PASSANT) r.tag = TAG_EN_PASSANT;
}

// The rook goes from its corner to the square the king crossed.
void MoveCastlingRook(PositionData& p, HalfMoveRecord& r) {
    BoardChange& change = r.change;
    const Square king = p.From();
    const bool kingSide = p.fromCol < p.toCol;
    change.rookFrom = {static_cast<int16_t>(kingSide ? 7 : 0), king.row};
    change.rookTo = {static_cast<int16_t>(kingSide ? king.col + 1 : king.col - 1), p.toRow};
    r.capture = CAPTURE_CASTLING;
    MoveOnBoard(p, r, change.rookFrom, change.rookTo);
}

// Takes the pawn passed by an en passant capture off the board, keeping it as the capture.
void RemoveEnPassantPawn(PositionData& p, HalfMoveRecord& r) {
    // The taken pawn stands one row behind the destination as the mover sees it.
    const Square pawn{p.toCol, static_cast<int16_t>(p.fromRow > p.toRow ? p.toRow + 1 : p.toRow - 1)};
    if (!pawn.OnBoard()) return;
    if (p.HasHalfMoveEntry()) r.capture = p.At(pawn);
    r.change.captured = p.At(pawn);
    r.change.enPassantPawn = pawn;
    Note(r, p.board, pawn);
    p.board[pawn.row][pawn.col] = EMPTY;
}

// Turns the pawn on the destination into the piece its promotion letter names, of its colour.
void PlacePromotedPiece(PositionData& p, const GameRecord& game, HalfMoveRecord& r) {
    if (!p.HasHalfMoveEntry()) return;
    const int index = p.moveNumber - 1;
    const char letter = p.halfMoveSide == WHITE_SIDE ? game.whitePromotions[index][0] : game.blackPromotions[index][0];
    // The moved pawn's own colour: a malformed text can move the other side's pawn.
    const PieceType type = PromotionKind(letter);
    const PieceCode code = CodeOf(IsBlack(p.movingPiece) ? Color::BLACK : Color::WHITE, type);
    p.board[p.toRow][p.toCol] = code;
    r.tag = code;
    r.change.move.promotion = type;
    r.change.promoted = code;
}

// Applies the checked half-move with its special part, writing its change into its record.
void DoHalfMove(PositionData& p, const GameRecord& game, HalfMoveRecord& r) {
    r.change.move = {p.From(), p.To(), static_cast<MoveKind>(p.specialKind), PieceType::NONE};
    r.change.captured = p.At(p.To());
    RecordHalfMove(p, r);
    MoveOnBoard(p, r, p.From(), p.To());
    switch (p.specialKind) {
        case KIND_CASTLING: MoveCastlingRook(p, r); break;
        case KIND_TWO_SQUARE: r.tag = static_cast<int16_t>(p.toCol + TAG_TWO_SQUARE_BASE); break;
        case KIND_EN_PASSANT: RemoveEnPassantPawn(p, r); break;
        case KIND_PROMOTION: PlacePromotedPiece(p, game, r); break;
        default: break;
    }
}

// What the take-back reports: the record's squares once each, each move the other way round.
BoardChange ReversedChange(const BoardChange& played) {
    BoardChange change;
    change.move = {played.move.to, played.move.from, played.move.kind, played.move.promotion};
    change.captured = played.captured;
    change.promoted = played.promoted;
    change.rookFrom = played.rookTo;
    change.rookTo = played.rookFrom;
    change.enPassantPawn = played.enPassantPawn;
    for (int16_t i = 0; i < played.count; ++i) {
        bool seen = false;
        for (int16_t j = 0; j < change.count; ++j) seen = seen || change.squares[j] == played.squares[i];
        if (!seen) change.Add(played.squares[i]);
    }
    return change;
}

// The entries of a half-move the full rules resolved, as the text replay makes them, so the
// invariant and the take-back read both kinds of game alike.
void RecordResolvedHalfMove(const PositionData& p, HalfMoveRecord& r) {
    const Move& move = r.change.move;
    if (r.change.captured != EMPTY) r.capture = r.change.captured;
    switch (move.kind) {
        case KIND_CASTLING:
            r.capture = CAPTURE_CASTLING;
            r.tag = TAG_CASTLING;
            break;
        case KIND_TWO_SQUARE: r.tag = static_cast<int16_t>(move.to.col + TAG_TWO_SQUARE_BASE); break;
        case KIND_EN_PASSANT: r.tag = TAG_EN_PASSANT; break;
        case KIND_PROMOTION: r.tag = p.At(move.to); break;
        default: break;
    }
}

// Plays a resolved move on the Board and notes every square it changes. King and rook of a
// Chess960 castling may each land on the other's square or stay where they stand, so the
// squares are noted before the move and drawn from the Board after.
void DoResolvedHalfMove(PositionData& p, const Move& move, HalfMoveRecord& r) {
    BoardChange& change = r.change;
    change.move = move;
    if (move.kind == KIND_EN_PASSANT) {
        change.enPassantPawn = {move.to.col, move.from.row};
        change.captured = p.At(change.enPassantPawn);
    } else if (move.kind != KIND_CASTLING) {
        change.captured = p.At(move.to);
    }
    Note(r, p.board, move.from);
    Note(r, p.board, move.to);
    if (move.kind == KIND_EN_PASSANT) Note(r, p.board, change.enPassantPawn);
    if (move.kind == KIND_CASTLING) {
        change.rookFrom = {static_cast<int16_t>(CastlingRookFrom(move)), move.from.row};
        change.rookTo = {static_cast<int16_t>(CastlingRookTo(move)), move.from.row};
        Note(r, p.board, change.rookFrom);
        Note(r, p.board, change.rookTo);
    }
    PlayOnBoard(p.board, move, ColorOfSide(p.halfMoveSide));
    if (move.kind == KIND_PROMOTION) change.promoted = p.At(move.to);
    RecordResolvedHalfMove(p, r);
}

// The current half-move of a game the full rules resolved: the move is played as resolved;
// the one after the last resolved (the text they refused) is refused.
HalfMoveResult PlayResolvedHalfMove(PositionData& p, const GameRecord& game, HalfMoveRecord& r) {
    HalfMoveResult result;
    const int index = game.PlayedIndex(p.moveNumber, p.halfMoveSide);
    const bool known = p.HasHalfMoveEntry() && index >= 0 && index < static_cast<int>(game.resolvedMoves.size());
    p.specialKind = KIND_ORDINARY;
    r.change = BoardChange{};
    if (!known) {
        result.verdict.refusal = MSG_INVALID_MOVE;
        p.halfMoveDecoded = 0;
        r.refused = 1;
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
    r.refused = 0;
    DoResolvedHalfMove(p, move, r);
    result.change = r.change;
    return result;
}

}  // namespace

// The stepping's write access to the position's data; only this file defines it.
class PositionEditor {
public:
    static PositionData& Fields(PositionState& position) { return position.f_; }
    // Decodes, checks and plays the current half-move, keeping what it did in `record`.
    // `result` is a fresh one, filled in place so a step need not copy it.
    static void PlayInto(PositionState& position, const GameRecord& game, HalfMoveRecord& record, HalfMoveResult& result);
    // The same into the current half-move's record, or a scratch one when the counters have none.
    static void PlayCurrent(PositionState& position, const GameRecord& game, HalfMoveResult& result);
    // Counters outside the records: the half-move is decided and kept nowhere. Apart, so the
    // scratch record costs the common path nothing.
    [[gnu::noinline]] static void PlayUnrecorded(PositionState& position, const GameRecord& game, HalfMoveResult& result);
};

void ResetPositionState(PositionState& position, const GameRecord& game) {
    position.SetUp(game.start.board, game.StartSide(), static_cast<size_t>(MoveCount(game)));
}


// -1 becomes the first half-move (White's of move 1, or Black's when Black starts); White's half becomes Black's; Black's the next move.
Advance AdvanceHalfMove(PositionState& position) {
    PositionData& p = PositionEditor::Fields(position);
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
void DecodeHalfMove(PositionState& position, const GameRecord& game) {
    PositionData& p = PositionEditor::Fields(position);
    const MoveText& text = CurrentMoveText(position, game);
    const bool from = LookUpSquare(text[0], text[1], p.fromCol, p.fromRow);
    const bool to = LookUpSquare(text[3], text[4], p.toCol, p.toRow);
    p.halfMoveDecoded = (from && to) ? 1 : 0;
}

// Decodes, checks and, when the check passes, plays the current half-move.
HalfMoveResult PlayHalfMove(PositionState& position, const GameRecord& game) {
    HalfMoveResult result;
    PositionEditor::PlayCurrent(position, game, result);
    return result;
}

void PositionEditor::PlayCurrent(PositionState& position, const GameRecord& game, HalfMoveResult& result) {
    PositionData& p = Fields(position);
    if (!p.HasHalfMoveEntry()) [[unlikely]] {
        PlayUnrecorded(position, game, result);
        return;
    }
    PlayInto(position, game, p.Current(), result);
}

void PositionEditor::PlayUnrecorded(PositionState& position, const GameRecord& game, HalfMoveResult& result) {
    HalfMoveRecord scratch;
    PlayInto(position, game, scratch, result);
}

// The record is the current half-move's, or a scratch one when the counters have none.
void PositionEditor::PlayInto(PositionState& position, const GameRecord& game, HalfMoveRecord& r, HalfMoveResult& result) {
    PositionData& p = Fields(position);
    if (game.fullRules) {
        result = PlayResolvedHalfMove(p, game, r);
        return;
    }
    DecodeHalfMove(position, game);
    p.specialKind = KIND_ORDINARY;
    result.verdict = CheckMove(position);
    if (game.refusedHalfMove >= 0 && p.HasHalfMoveEntry() &&
        2 * (p.moveNumber - 1) + p.halfMoveSide == game.refusedHalfMove) {
        result.verdict.refusal = MSG_INVALID_MOVE;
    }
    p.movingPiece = result.verdict.movingPiece;
    r.refused = result.verdict.Played() ? 0 : 1;
    r.change = BoardChange{};
    if (!result.verdict.Played()) return;
    p.specialKind = result.verdict.kind;
    DoHalfMove(p, game, r);
    result.change = r.change;
}

// Puts back what the half-move's record says stood on each square it changed; the capture
// entry is cleared and the tag stays, and the square fields name the move backward.
BoardChange TakeBackHalfMove(PositionState& position, const GameRecord&) {
    PositionData& p = PositionEditor::Fields(position);
    if (!p.HasHalfMoveEntry()) return {};
    HalfMoveRecord& r = p.Current();
    if (r.capture > 0) r.capture = 0;
    const BoardChange& played = r.change;
    if (played.count == 0) return {};
    for (int16_t i = played.count - 1; i >= 0; --i) {
        const Square s = played.squares[i];
        p.board[s.row][s.col] = r.before[static_cast<size_t>(i)];
    }
    p.fromCol = played.move.to.col;
    p.fromRow = played.move.to.row;
    p.toCol = played.move.from.col;
    p.toRow = played.move.from.row;
    const BoardChange change = ReversedChange(played);
    r.change = BoardChange{};
    return change;
}

// Plays the next half-move of the game, or ends the game at a result word or the list's end.
StepReport StepForward(PositionState& position, const GameRecord& game) {
    PositionData& p = PositionEditor::Fields(position);
    StepReport report;
    if (p.gameEnded == 1 || !MoveExists(game, p.moveNumber)) return report;
    const int16_t oldSide = p.halfMoveSide, oldMove = p.moveNumber;
    report.advance = AdvanceHalfMove(position);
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
    if (IsResultWordAnyCase(CurrentMoveText(position, game))) {
        p.gameEnded = 1;
        report.outcome = StepOutcome::RESULT_WORD;
        return report;
    }
    PositionEditor::PlayCurrent(position, game, report.result);
    report.outcome = report.result.verdict.Played() ? StepOutcome::PLAYED : StepOutcome::REFUSED;
    return report;
}

// Takes back the current half-move (a refused one never reached the Board) and the counters.
StepReport StepBack(PositionState& position, const GameRecord& game) {
    PositionData& p = PositionEditor::Fields(position);
    StepReport report;
    if (p.halfMoveSide == -1) {
        p.gameEnded = 0;
        p.moveNumber = 1;
        return report;
    }
    report.outcome = StepOutcome::TAKEN_BACK;
    report.side = p.halfMoveSide;
    report.moveNumber = p.moveNumber;
    int16_t& refused = p.Current().refused;
    if (refused == 1)
        refused = 0;
    else if (!IsResultWordAnyCase(CurrentMoveText(position, game)))
        report.result.change = TakeBackHalfMove(position, game);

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

// Each step as the Down arrow takes it, counting the move numbers begun after the first.
ReplayReport ReplayTo(PositionState& position, const GameRecord& game, int halfMoves) {
    ResetPositionState(position, game);
    ReplayReport report;
    while (report.steps < halfMoves) {
        report.last = StepForward(position, game);
        ++report.steps;
        if (report.last.advance.newMove && !report.last.advance.fromStart) ++report.newMoves;
        if (report.last.outcome != StepOutcome::PLAYED) break;
    }
    return report;
}

// After the start come the first half-move (Black's when Black starts), then two a move.
int HalfMovesToMove(const GameRecord& game, int n) {
    if (n <= 1) return 0;
    return 2 * (n - 1) + 1 - game.StartSide();
}

}  // namespace vx
