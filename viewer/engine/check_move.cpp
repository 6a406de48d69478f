// The rules check: each piece's way of moving, castling, pawn specials and the king's safety,
// tested on a copy of the Board turned so that the mover plays from row 0 upwards.
#include <algorithm>
#include <cstdlib>

#include "viewer/context.h"
#include "viewer/display/boxes.h"
#include "viewer/engine/engine.h"

namespace vx {

namespace {

static_assert(sizeof(Board) == 64 * sizeof(PieceCode), "the Board is 64 squares in a row");

constexpr bool OnBoard(int col, int row) { return col >= 0 && col < 8 && row >= 0 && row < 8; }

constexpr bool SameColour(PieceCode a, PieceCode b) {
    return (IsWhite(a) && IsWhite(b)) || (IsBlack(a) && IsBlack(b));
}

// The squares and board one test looks at, with the moving piece.
struct Probe {
    Board& t;
    int fc, fr, tc, tr;
    PieceCode mover;
    int16_t& specialKind;
    const PositionState& p;

    PieceCode At(int col, int row) const { return OnBoard(col, row) ? t[row][col] : EMPTY; }
    int Dc() const { return tc - fc; }
    int Dr() const { return tr - fr; }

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

    MessageName King() const {
        const int adc = std::abs(Dc()), adr = std::abs(Dr());
        if (fc == tc && fr == tr) return MSG_INVALID_MOVE;
        if (adr > 1) return MSG_INVALID_MOVE;
        if (adc > 2) return MSG_INVALID_MOVE;
        if (adc == 2) return Castling();
        if (adc == 1 && adr == 1) return Diagonal();
        return StraightLine();
    }

    MessageName Pawn() const {
        const int dc = Dc(), dr = Dr();
        if (dc == 0) {
            if (dr < 1) return MSG_INVALID_MOVE;
            if (fr == 1 ? dr > 2 : dr > 1) return MSG_INVALID_MOVE;
            if (At(fc, fr + 1) != EMPTY) return MSG_INVALID_MOVE;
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
        if (tr == 3 && fr == 1) specialKind = KIND_TWO_SQUARE;
        if (tr == 7) specialKind = KIND_PROMOTION;
        return MSG_NONE;
    }

    // An opponent pawn beside ours, and the opponent's last half-move tagged 20 or more.
    bool EnPassantAllowed() const {
        const bool white = IsWhite(mover);
        if (At(tc, fr) != (white ? PAWN + BLACK_OFFSET : PAWN)) return false;
        // White looks at Black's half of the previous move, Black at White's half of this one.
        const int index = white ? p.moveNumber - 2 : p.moveNumber - 1;
        if (index < 0 || index >= MAX_HALF_MOVE_TABLE) return false;
        return p.halfMoveTags[index][white ? 1 : 0] >= TAG_TWO_SQUARE_BASE;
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

// Plays the half-move on testBoard and returns the mover's king square (the origin if none).
void PlayOnTestBoard(PositionState& p, int& kc, int& kr) {
    Board& t = p.testBoard;
    t[p.testToRow][p.testToCol] = t[p.testFromRow][p.testFromCol];
    t[p.testFromRow][p.testFromCol] = EMPTY;
    const PieceCode king = p.halfMoveSide == 1 ? KING + BLACK_OFFSET : KING;
    kc = p.testFromCol;
    kr = p.testFromRow;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (t[r][c] == king) {
                kc = c;
                kr = r;
                return;
            }
}

// The mover's king must not stand next to the other king after a king move.
bool KingsApart(PositionState& p) {
    int kc, kr;
    PlayOnTestBoard(p, kc, kr);
    const PieceCode other = p.halfMoveSide == 1 ? KING : KING + BLACK_OFFSET;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            if (dr == 0 && dc == 0) continue;
            const int c = kc + dc, r = kr + dr;
            if (OnBoard(c, r) && p.testBoard[r][c] == other) return false;
        }
    return true;
}

// The mover's king must not be attacked by a rook, bishop, queen, knight or pawn afterwards.
bool KingSafe(PositionState& p) {
    int kc, kr;
    PlayOnTestBoard(p, kc, kr);
    const Board& t = p.testBoard;
    const PieceCode enemy = p.halfMoveSide == 0 ? BLACK_OFFSET : 0;
    const PieceCode rook = ROOK + enemy, queen = QUEEN + enemy, bishop = BISHOP + enemy,
                    knight = KNIGHT + enemy, pawn = PAWN + enemy;

    // First piece met along a line from the king, up to and including the board's edge.
    auto firstOnLine = [&](int stepC, int stepR) -> PieceCode {
        for (int c = kc + stepC, r = kr + stepR; OnBoard(c, r); c += stepC, r += stepR)
            if (t[r][c] != EMPTY) return t[r][c];
        return EMPTY;
    };
    constexpr int straight[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    constexpr int diagonal[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    for (const auto& d : straight) {
        const PieceCode first = firstOnLine(d[0], d[1]);
        if (first == rook || first == queen) return false;
    }
    for (const auto& d : diagonal) {
        const PieceCode first = firstOnLine(d[0], d[1]);
        if (first == bishop || first == queen) return false;
    }
    for (int dc : {-1, 1})
        if (OnBoard(kc + dc, kr + 1) && t[kr + 1][kc + dc] == pawn) return false;
    constexpr int jumps[8][2] = {{1, 2}, {2, 1}, {-1, 2}, {-2, 1}, {1, -2}, {2, -1}, {-1, -2}, {-2, -1}};
    for (const auto& j : jumps) {
        const int c = kc + j[0], r = kr + j[1];
        if (OnBoard(c, r) && t[r][c] == knight) return false;
    }
    return true;
}

// Shows the refusal and remembers it, so stepping back leaves the Board alone.
int16_t Refuse(ViewerContext& vx, MessageName message) {
    PositionState& p = vx.position;
    ShowMessage(vx, message);
    if (p.halfMoveSide >= 0 && p.moveNumber >= 1 && p.moveNumber <= MAX_HALF_MOVE_TABLE)
        p.refusedHalfMoves[p.moveNumber - 1][p.halfMoveSide] = 1;
    return -1;
}

}  // namespace

// Copies the Board into testBoard, turned half round when that puts the mover at row 0.
void BuildTestBoard(ViewerContext& vx) {
    PositionState& p = vx.position;
    const bool turned = (p.halfMoveSide == 0 && p.boardReversed == 0) || (p.halfMoveSide == 1 && p.boardReversed == 1);
    // Half a turn of a row-major 8 x 8 table is the reverse of its 64 squares.
    const PieceCode* from = p.board[0].data();
    if (turned)
        std::reverse_copy(from, from + 64, p.testBoard[0].data());
    else
        std::copy(from, from + 64, p.testBoard[0].data());
    p.testFromCol = turned ? 7 - p.fromCol : p.fromCol;
    p.testFromRow = turned ? 7 - p.fromRow : p.fromRow;
    p.testToCol = turned ? 7 - p.toCol : p.toCol;
    p.testToRow = turned ? 7 - p.toRow : p.toRow;
}

// Decides whether the decoded half-move may be played, showing the reason when it may not.
int16_t CheckMove(ViewerContext& vx) {
    PositionState& p = vx.position;
    // A text that names no two squares would otherwise replay an earlier half-move's squares.
    if (p.halfMoveDecoded == 0) return Refuse(vx, MSG_INVALID_MOVE);
    BuildTestBoard(vx);
    p.movingPiece = p.board[p.fromRow][p.fromCol];
    // Moving from an empty square would only empty the destination and lose its piece.
    if (p.movingPiece == EMPTY) return Refuse(vx, MSG_INVALID_MOVE);

    const Probe probe{p.testBoard, p.testFromCol, p.testFromRow, p.testToCol, p.testToRow,
                      p.movingPiece, p.specialKind, p};
    const MessageName pieceResult = probe.PieceTest();
    if (pieceResult != MSG_NONE) return Refuse(vx, pieceResult);

    if (p.movingPiece == KING || p.movingPiece == KING + BLACK_OFFSET) {
        BuildTestBoard(vx);
        if (!KingsApart(p)) return Refuse(vx, MSG_KING_EXPOSED);
    }
    BuildTestBoard(vx);
    if (!KingSafe(p)) return Refuse(vx, MSG_KING_EXPOSED);

    if (p.halfMoveSide >= 0 && p.moveNumber >= 1 && p.moveNumber <= MAX_HALF_MOVE_TABLE)
        p.refusedHalfMoves[p.moveNumber - 1][p.halfMoveSide] = 0;
    return 0;
}

}  // namespace vx
