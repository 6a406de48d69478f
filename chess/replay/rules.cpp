// The rules check: each piece's way of moving, castling, pawn specials and the king's safety,
// tested on the Board itself, rows counted from the mover's side (as if the board were turned
// so that it plays from row 0 upwards); the king tests read the one copy of the Board played.
#include "chess/replay/rules.h"

#include <algorithm>

#include "chess/base/line_tables.h"
#include <cstdlib>

namespace vx {

namespace {

static_assert(sizeof(Board) == 64 * sizeof(PieceCode), "the Board is 64 squares in a row");

// White's half-moves go up the Board (towards row 0), Black's down: the side to move decides,
// as the turned board of the check always did, whatever the colour of the piece moved.
int ForwardOf(int16_t side) { return side == WHITE_SIDE ? -1 : 1; }

// The squares and board one test looks at, with the moving piece.
struct Probe {
    const Board& t;
    int fc, fr, tc, tr;
    PieceCode mover;
    const PositionState& p;
    int16_t& specialKind;  // what the piece test found
    int forward;           // the row step of the mover's advance

    PieceCode At(int col, int row) const { return OnBoard(col, row) ? t[row][col] : EMPTY; }
    int Dc() const { return tc - fc; }
    int Dr() const { return tr - fr; }
    // A row counted from the mover's side: 0 is its home row.
    int Rel(int row) const { return forward > 0 ? row : 7 - row; }

    // The destination rule shared by all but the pawn: empty or enemy passes.
    MessageName Destination() const {
        const PieceCode target = At(tc, tr);
        if (target != EMPTY && SameColour(target, mover)) return MSG_OWN_PIECE;
        return MSG_NONE;
    }

    // Every square strictly between origin and destination along (stepC, stepR) is empty.
    bool PathClear(int stepC, int stepR) const {
        for (int c = fc + stepC, r = fr + stepR; (c != tc || r != tr) && OnBoard(c, r); c += stepC, r += stepR)
            if (t[r][c] != EMPTY) return false;
        return true;
    }

    MessageName StraightLine() const {
        if (fc != tc && fr != tr) return MSG_INVALID_MOVE;
        if (fc == tc && fr == tr) return MSG_INVALID_MOVE;
        const int stepC = (Dc() > 0) - (Dc() < 0), stepR = (Dr() > 0) - (Dr() < 0);
        if (!PathClear(stepC, stepR)) return MSG_INVALID_MOVE;
        return Destination();
    }

    MessageName Diagonal() const {
        if (std::abs(Dc()) != std::abs(Dr())) return MSG_INVALID_MOVE;
        if (fc == tc && fr == tr) return MSG_INVALID_MOVE;
        const int stepC = Dc() > 0 ? 1 : -1, stepR = Dr() > 0 ? 1 : -1;
        if (!PathClear(stepC, stepR)) return MSG_INVALID_MOVE;
        return Destination();
    }

    MessageName Knight() const {
        const int adc = std::abs(Dc()), adr = std::abs(Dr());
        if (adr == 0 || adc == 0) return MSG_INVALID_MOVE;
        if (adr > 2 || adc > 2) return MSG_INVALID_MOVE;
        if (adr + adc != 3) return MSG_INVALID_MOVE;
        return Destination();
    }

    MessageName Queen() const {
        if ((fc == tc && fr != tr) || (fr == tr && fc != tc)) return StraightLine();
        return Diagonal();
    }

    MessageName Castling() const {
        const int dir = Dc() > 0 ? 1 : -1;
        if (At(fc + dir, fr) != EMPTY || At(fc + 2 * dir, fr) != EMPTY) return MSG_CASTLING;
        specialKind = KIND_CASTLING;
        return MSG_NONE;
    }

    // A castling king starts on its own colour's home square (e1, e8) and stays on that row:
    // only then is there a corner rook to bring beside it. Any other two-column king move
    // (onto another row, or from elsewhere on the row) is an ordinary king move, too long.
    bool CastlingShape() const {
        const Square home{4, static_cast<int16_t>(IsWhite(mover) ? 7 : 0)};
        return std::abs(Dc()) == 2 && p.From() == home && p.toRow() == home.row;
    }

    MessageName King() const {
        const int adc = std::abs(Dc()), adr = std::abs(Dr());
        if (fc == tc && fr == tr) return MSG_INVALID_MOVE;
        if (adr > 1) return MSG_INVALID_MOVE;
        if (CastlingShape()) return Castling();
        if (adc > 1) return MSG_INVALID_MOVE;
        if (adc == 1 && adr == 1) return Diagonal();
        return StraightLine();
    }

    MessageName Pawn() const {
        const int dc = Dc(), dr = Rel(tr) - Rel(fr);
        if (dc == 0) {
            if (dr < 1) return MSG_INVALID_MOVE;
            if (Rel(fr) == 1 ? dr > 2 : dr > 1) return MSG_INVALID_MOVE;
            if (At(fc, fr + forward) != EMPTY) return MSG_INVALID_MOVE;
            // Our choice: a two-square advance onto an occupied square is refused like one step.
            if (dr == 2 && At(tc, tr) != EMPTY) return MSG_INVALID_MOVE;
        } else {
            if (dr != 1) return MSG_INVALID_MOVE;
            if (std::abs(dc) > 1) return MSG_INVALID_MOVE;
            const PieceCode target = At(tc, tr);
            if (target == EMPTY && EnPassantAllowed()) {
                specialKind = KIND_EN_PASSANT;
                return MSG_NONE;
            }
            if (target == EMPTY) return MSG_INVALID_MOVE;
            if (SameColour(target, mover)) return MSG_OWN_PIECE;
        }
        if (Rel(tr) == 3 && Rel(fr) == 1) specialKind = KIND_TWO_SQUARE;
        if (Rel(tr) == 7) specialKind = KIND_PROMOTION;
        return MSG_NONE;
    }

    // An opponent pawn beside ours, and the opponent's last half-move tagged 20 or more.
    bool EnPassantAllowed() const {
        const bool white = IsWhite(mover);
        if (At(tc, fr) != (white ? PAWN + BLACK_OFFSET : PAWN)) return false;
        // White looks at Black's half of the previous move, Black at White's half of this one.
        const int index = white ? p.moveNumber() - 2 : p.moveNumber() - 1;
        if (index < 0 || index >= MAX_HALF_MOVE_TABLE) return false;
        return p.halfMoveTags(index, white ? 1 : 0) >= TAG_TWO_SQUARE_BASE;
    }

    MessageName PieceTest() const {
        switch (mover) {
            case PAWN: case PAWN + BLACK_OFFSET: return Pawn();
            case ROOK: case ROOK + BLACK_OFFSET: return StraightLine();
            case KNIGHT: case KNIGHT + BLACK_OFFSET: return Knight();
            case BISHOP: case BISHOP + BLACK_OFFSET: return Diagonal();
            case QUEEN: case QUEEN + BLACK_OFFSET: return Queen();
            case KING: case KING + BLACK_OFFSET: return King();
            default: return MSG_NONE;
        }
    }
};

// The Board after the half-move, the one copy the check makes: the origin emptied, the mover
// on the destination, and the pawn an en passant capture takes gone (so taking a checking
// pawn is allowed and opening the king's rank is not).
struct BoardAfter {
    Board b;
    Square from, to;
    PieceCode mover;

    BoardAfter(const PositionState& p, int16_t kind, PieceCode moving)
        : b(p.board()), from(p.From()), to(p.To()), mover(moving) {
        if (kind == KIND_EN_PASSANT) b[from.row][to.col] = EMPTY;
        b[from.row][from.col] = EMPTY;
        b[to.row][to.col] = moving;
    }
    PieceCode At(int c, int r) const { return b[r][c]; }
    // The 64 squares in a row, indexed row * 8 + column, for the attack walks below.
    const PieceCode* Squares() const { return b[0].data(); }
};

// The mover's king square after the half-move (the origin if the side has no king).
Square KingAfter(const BoardAfter& after, int16_t side) {
    const PieceCode king = CodeOf(ColorOfSide(side), PieceType::KING);
    if (after.mover == king) return after.to;
    const int index = FindFirstSquare(after.Squares(), king);
    return index < 0 ? after.from : SquareAt(index);
}

// The mover's king must not stand next to the other king after a king move.
bool KingsApart(const BoardAfter& t, Square king, int16_t side) {
    const PieceCode other = CodeOf(~ColorOfSide(side), PieceType::KING);
    return !KingOnTargets(t.Squares(), SquareIndex(king), other);
}

// Whether a rook, bishop or queen of the enemy sees the square along a line.
bool AttackedAlongLines(const LineLookup& lines, int king, PieceCode enemy) {
    for (int d = 0; d < FIRST_DIAGONAL; ++d) {
        const PieceCode first = lines.First(king, d);
        if (first == ROOK + enemy || first == QUEEN + enemy) return true;
    }
    for (int d = FIRST_DIAGONAL; d < 8; ++d) {
        const PieceCode first = lines.First(king, d);
        if (first == BISHOP + enemy || first == QUEEN + enemy) return true;
    }
    return false;
}

// The mover's king must not be attacked by a rook, bishop, queen, knight or pawn; an enemy
// pawn attacks from the squares ahead of the king, in the mover's direction.
bool KingSafe(const BoardAfter& t, Square king, int16_t side) {
    const PieceCode enemy = side == WHITE_SIDE ? BLACK_OFFSET : 0;
    const int ahead = king.row + ForwardOf(side);
    for (int dc : {-1, 1})
        if (OnBoard(king.col + dc, ahead) && t.At(king.col + dc, ahead) == PAWN + enemy) return false;
    const LineLookup lines(t.Squares());
    const int index = SquareIndex(king);
    return !lines.KnightOn(index, KNIGHT + enemy) && !AttackedAlongLines(lines, index, enemy);
}

// A refusal names its message; the kind stays ordinary.
Verdict Refused(MessageName message, PieceCode movingPiece) { return {message, KIND_ORDINARY, movingPiece}; }

}  // namespace

// Copies the Board, turned half round when that puts the mover at row 0: White moves up
// the normal Board, so White's copy is the turned one.
TestBoard BuildTestBoard(const PositionState& p) {
    TestBoard test;
    const bool turned = p.halfMoveSide() == WHITE_SIDE;
    // Half a turn of a row-major 8 x 8 table is the reverse of its 64 squares.
    const PieceCode* from = p.board()[0].data();
    if (turned)
        std::reverse_copy(from, from + 64, test.board[0].data());
    else
        std::copy(from, from + 64, test.board[0].data());
    test.from = turned ? p.From().Flipped() : p.From();
    test.to = turned ? p.To().Flipped() : p.To();
    return test;
}

// Decides whether the decoded half-move may be played; a refusal names its message.
Verdict CheckMove(const PositionState& p) {
    // A text that names no two squares would otherwise replay an earlier half-move's squares.
    if (p.halfMoveDecoded() == 0) return Refused(MSG_INVALID_MOVE, EMPTY);
    const PieceCode moving = p.At(p.From());
    // Moving from an empty square would only empty the destination and lose its piece.
    if (moving == EMPTY) return Refused(MSG_INVALID_MOVE, moving);

    int16_t kind = KIND_ORDINARY;
    const Probe probe{p.board(), p.fromCol(), p.fromRow(), p.toCol(), p.toRow(), moving, p, kind, ForwardOf(p.halfMoveSide())};
    const MessageName pieceResult = probe.PieceTest();
    if (pieceResult != MSG_NONE) return Refused(pieceResult, moving);
    // Both king tests read the same board after the half-move.
    const BoardAfter after(p, kind, moving);
    const Square king = KingAfter(after, p.halfMoveSide());
    if (KindOf(moving) == KING && !KingsApart(after, king, p.halfMoveSide())) return Refused(MSG_KING_EXPOSED, moving);
    if (!KingSafe(after, king, p.halfMoveSide())) return Refused(MSG_KING_EXPOSED, moving);
    return {MSG_NONE, kind, moving};
}

}  // namespace vx
