// Legal moves are generated as pseudo-legal ones and kept when the mover's king is then safe.
#include "chess/legal_moves.h"

#include <algorithm>

namespace vx {

namespace {

constexpr int KNIGHT_STEPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr int KING_STEPS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr int STRAIGHT[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int DIAGONAL[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

constexpr bool OnBoard(int row, int col) { return row >= 0 && row < 8 && col >= 0 && col < 8; }

// Whether a slider of one of the two kinds stands first along any of the four directions.
bool SliderAttacks(const Board& board, int row, int col, const int (&dirs)[4][2], PieceCode a, PieceCode b) {
    for (const auto& d : dirs) {
        int r = row + d[0], c = col + d[1];
        while (OnBoard(r, c)) {
            const PieceCode p = board[r][c];
            if (p != EMPTY) {
                if (p == a || p == b) return true;
                break;
            }
            r += d[0];
            c += d[1];
        }
    }
    return false;
}

// Where moves go as they are found: the filter comes first, so only the moves asked for pay
// for the king-safety test, and the king's square is found once.
struct MoveSink {
    const ChessPosition& pos;
    ChessMoveList& list;
    const MoveFilter& only;
    int kingRow = -2, kingCol = -1;  // -2: not looked for yet; -1: no king

    MoveSink(const ChessPosition& p, ChessMoveList& l, const MoveFilter& f) : pos(p), list(l), only(f) {}

    // Found on the first move that needs it: most generations for one square test none or one.
    void FindKing() {
        kingRow = -1;
        const PieceCode king = PieceOf(KING, pos.side);
        const PieceCode* squares = pos.board[0].data();
        for (int i = 0; i < 64; ++i)
            if (squares[i] == king) {
                kingRow = i / 8;
                kingCol = i % 8;
                return;
            }
    }

    // Adds the move unless it leaves the mover's own king attacked.
    void AddIfSafe(const ChessMove& move) {
        if (!only.Allows(move)) return;
        Board after = pos.board;
        after[move.toRow][move.toCol] = move.piece;
        after[move.fromRow][move.fromCol] = EMPTY;
        if (move.kind == ChessMoveKind::EN_PASSANT) after[move.fromRow][move.toCol] = EMPTY;
        const bool kingMoves = PieceKind(move.piece) == KING;
        if (!kingMoves && kingRow == -2) FindKing();
        const int row = kingMoves ? move.toRow : kingRow, col = kingMoves ? move.toCol : kingCol;
        if (row >= 0 && IsSquareAttacked(after, row, col, 1 - pos.side)) return;
        list.moves[list.count++] = move;
    }
};

// Pawn moves from one square, with the four promotions on the last rank.
void AddPawnMoves(MoveSink& sink, int row, int col) {
    const ChessPosition& pos = sink.pos;
    const int side = pos.side;
    const int dir = side == 0 ? -1 : 1;
    const int startRow = side == 0 ? 6 : 1;
    const int lastRow = side == 0 ? 0 : 7;
    const PieceCode pawn = PieceOf(PAWN, side);
    auto add = [&](int toRow, int toCol, PieceCode captured, ChessMoveKind kind) {
        ChessMove m{static_cast<int8_t>(row), static_cast<int8_t>(col), static_cast<int8_t>(toRow),
                    static_cast<int8_t>(toCol), pawn, captured, EMPTY, kind};
        if (toRow == lastRow) {
            for (PieceCode promo : {QUEEN, ROOK, BISHOP, KNIGHT}) {
                m.promotion = promo;
                sink.AddIfSafe(m);
            }
        } else {
            sink.AddIfSafe(m);
        }
    };
    const int one = row + dir;
    if (!OnBoard(one, col)) return;
    if (pos.board[one][col] == EMPTY) {
        add(one, col, EMPTY, ChessMoveKind::ORDINARY);
        if (row == startRow && pos.board[one + dir][col] == EMPTY) add(one + dir, col, EMPTY, ChessMoveKind::TWO_SQUARE);
    }
    for (int dc : {-1, 1}) {
        const int c = col + dc;
        if (!OnBoard(one, c)) continue;
        const PieceCode target = pos.board[one][c];
        if (target != EMPTY && PieceSide(target) != side) add(one, c, target, ChessMoveKind::ORDINARY);
        const int passedRow = side == 0 ? 2 : 5;
        if (target == EMPTY && c == pos.enPassantCol && one == passedRow &&
            pos.board[row][c] == PieceOf(PAWN, 1 - side)) {
            add(one, c, pos.board[row][c], ChessMoveKind::EN_PASSANT);
        }
    }
}

// Moves along the given directions, one step or to the first piece.
template <int N>
void AddStepsOrSlides(MoveSink& sink, int row, int col, const int (&dirs)[N][2], bool slide) {
    const ChessPosition& pos = sink.pos;
    const PieceCode piece = pos.board[row][col];
    for (const auto& d : dirs) {
        int r = row + d[0], c = col + d[1];
        while (OnBoard(r, c)) {
            const PieceCode target = pos.board[r][c];
            if (target != EMPTY && PieceSide(target) == pos.side) break;
            sink.AddIfSafe(ChessMove{static_cast<int8_t>(row), static_cast<int8_t>(col), static_cast<int8_t>(r),
                                     static_cast<int8_t>(c), piece, target, EMPTY, ChessMoveKind::ORDINARY});
            if (target != EMPTY || !slide) break;
            r += d[0];
            c += d[1];
        }
    }
}

// Castling needs the right, king and rook at home, free squares between and no attacked crossing.
void AddCastling(MoveSink& sink) {
    const ChessPosition& pos = sink.pos;
    const int side = pos.side;
    const int row = side == 0 ? 7 : 0;
    const PieceCode king = PieceOf(KING, side), rook = PieceOf(ROOK, side);
    if (pos.board[row][4] != king) return;
    const int enemy = 1 - side;
    for (int wing = 0; wing < 2; ++wing) {
        if (!pos.castling[side][wing]) continue;
        const int rookCol = wing == 0 ? 7 : 0;
        if (pos.board[row][rookCol] != rook) continue;
        bool free = true;
        for (int c = std::min(4, rookCol) + 1; c < std::max(4, rookCol); ++c) free = free && pos.board[row][c] == EMPTY;
        if (!free) continue;
        const int step = wing == 0 ? 1 : -1;
        if (IsSquareAttacked(pos.board, row, 4, enemy) || IsSquareAttacked(pos.board, row, 4 + step, enemy) ||
            IsSquareAttacked(pos.board, row, 4 + 2 * step, enemy)) {
            continue;
        }
        const ChessMove castle{static_cast<int8_t>(row), 4, static_cast<int8_t>(row), static_cast<int8_t>(4 + 2 * step),
                               king, EMPTY, EMPTY, wing == 0 ? ChessMoveKind::CASTLE_SHORT : ChessMoveKind::CASTLE_LONG};
        if (sink.only.Allows(castle)) sink.list.moves[sink.list.count++] = castle;
    }
}

// Whether a piece of the kind on (row, col) could reach the filter's square by its geometry
// alone: a cheap test that spares every other piece the making of its moves.
bool MightReach(PieceCode kind, int side, int row, int col, const MoveFilter& only) {
    if (only.toRow < 0) return true;
    const int dr = only.toRow - row, dc = only.toCol - col;
    const int adr = dr < 0 ? -dr : dr, adc = dc < 0 ? -dc : dc;
    const bool straight = (dr == 0) != (dc == 0), diagonal = adr == adc && adr != 0;
    switch (kind) {
        case PAWN: return adc <= 1 && (side == 0 ? dr < 0 && dr >= -2 : dr > 0 && dr <= 2);
        case KNIGHT: return (adr == 1 && adc == 2) || (adr == 2 && adc == 1);
        case BISHOP: return diagonal;
        case ROOK: return straight;
        case QUEEN: return straight || diagonal;
        default: return adr <= 1 && adc <= 1;  // the king; castling is added on its own
    }
}

}  // namespace

bool IsSquareAttacked(const Board& board, int row, int col, int bySide) {
    const PieceCode pawn = PieceOf(PAWN, bySide);
    const int pawnRow = bySide == 0 ? row + 1 : row - 1;  // where an attacking pawn stands
    for (int dc : {-1, 1}) {
        if (OnBoard(pawnRow, col + dc) && board[pawnRow][col + dc] == pawn) return true;
    }
    for (const auto& s : KNIGHT_STEPS) {
        const int r = row + s[0], c = col + s[1];
        if (OnBoard(r, c) && board[r][c] == PieceOf(KNIGHT, bySide)) return true;
    }
    for (const auto& s : KING_STEPS) {
        const int r = row + s[0], c = col + s[1];
        if (OnBoard(r, c) && board[r][c] == PieceOf(KING, bySide)) return true;
    }
    const PieceCode queen = PieceOf(QUEEN, bySide);
    return SliderAttacks(board, row, col, STRAIGHT, PieceOf(ROOK, bySide), queen) ||
           SliderAttacks(board, row, col, DIAGONAL, PieceOf(BISHOP, bySide), queen);
}

bool IsInCheck(const Board& board, int side) {
    const PieceCode king = PieceOf(KING, side);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (board[r][c] == king) return IsSquareAttacked(board, r, c, 1 - side);
        }
    }
    return false;  // no king: nothing to protect
}

namespace {

// The moves of the side's piece on (r, c), when the filter may want it.
void AddMovesFrom(MoveSink& sink, int r, int c) {
    const ChessPosition& pos = sink.pos;
    const PieceCode p = pos.board[r][c];
    if (p == EMPTY || PieceSide(p) != pos.side) return;
    if (sink.only.kind != EMPTY && PieceKind(p) != sink.only.kind) return;
    if (!MightReach(PieceKind(p), pos.side, r, c, sink.only)) return;
    switch (PieceKind(p)) {
        case PAWN: AddPawnMoves(sink, r, c); break;
        case KNIGHT: AddStepsOrSlides(sink, r, c, KNIGHT_STEPS, false); break;
        case BISHOP: AddStepsOrSlides(sink, r, c, DIAGONAL, true); break;
        case ROOK: AddStepsOrSlides(sink, r, c, STRAIGHT, true); break;
        case QUEEN: AddStepsOrSlides(sink, r, c, KING_STEPS, true); break;
        case KING: AddStepsOrSlides(sink, r, c, KING_STEPS, false); break;
        default: break;
    }
}

// Only a piece a knight's jump away or first along a line from the square can move there (a
// pawn's two-square advance and en passant included), so for one destination those few
// squares are all that is looked at.
void AddMovesTo(MoveSink& sink, int toRow, int toCol) {
    const Board& board = sink.pos.board;
    for (const auto& s : KNIGHT_STEPS) {
        const int r = toRow + s[0], c = toCol + s[1];
        if (OnBoard(r, c)) AddMovesFrom(sink, r, c);
    }
    for (const auto& d : KING_STEPS) {
        int r = toRow + d[0], c = toCol + d[1];
        while (OnBoard(r, c) && board[r][c] == EMPTY) r += d[0], c += d[1];
        if (OnBoard(r, c)) AddMovesFrom(sink, r, c);
    }
}

}  // namespace

void GenerateLegalMoves(const ChessPosition& pos, ChessMoveList& list, const MoveFilter& only) {
    list.count = 0;
    MoveSink sink(pos, list, only);
    if (only.toRow >= 0) {
        AddMovesTo(sink, only.toRow, only.toCol);
    } else {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) AddMovesFrom(sink, r, c);
    }
    if (only.kind == EMPTY || only.kind == KING) AddCastling(sink);
}

void MakeMove(ChessPosition& pos, const ChessMove& m) {
    Board& b = pos.board;
    b[m.toRow][m.toCol] = m.promotion != EMPTY ? PieceOf(m.promotion, pos.side) : m.piece;
    b[m.fromRow][m.fromCol] = EMPTY;
    if (m.kind == ChessMoveKind::EN_PASSANT) b[m.fromRow][m.toCol] = EMPTY;
    if (m.kind == ChessMoveKind::CASTLE_SHORT) {
        b[m.toRow][5] = b[m.toRow][7];
        b[m.toRow][7] = EMPTY;
    } else if (m.kind == ChessMoveKind::CASTLE_LONG) {
        b[m.toRow][3] = b[m.toRow][0];
        b[m.toRow][0] = EMPTY;
    }
    if (PieceKind(m.piece) == KING) pos.castling[pos.side] = {false, false};
    // A rook leaving or taken on its corner ends that wing's right.
    auto corner = [&](int row, int col) {
        if (row == 7 && col == 7) pos.castling[0][0] = false;
        if (row == 7 && col == 0) pos.castling[0][1] = false;
        if (row == 0 && col == 7) pos.castling[1][0] = false;
        if (row == 0 && col == 0) pos.castling[1][1] = false;
    };
    corner(m.fromRow, m.fromCol);
    corner(m.toRow, m.toCol);
    pos.enPassantCol = m.kind == ChessMoveKind::TWO_SQUARE ? m.toCol : -1;
    pos.halfMoveClock = PieceKind(m.piece) == PAWN || m.captured != EMPTY ? 0 : pos.halfMoveClock + 1;
    if (pos.side == 1) ++pos.fullMoveNumber;
    pos.side = 1 - pos.side;
}

bool IsCheckmate(const ChessPosition& pos) {
    if (!IsInCheck(pos.board, pos.side)) return false;
    ChessMoveList list;
    GenerateLegalMoves(pos, list);
    return list.count == 0;
}

}  // namespace vx
