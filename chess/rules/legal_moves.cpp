// Legal moves are generated as pseudo-legal ones and kept when the mover's king is then safe.
// The board is counted in plain ints inside; moves leave as the shared Move.
#include "chess/rules/legal_moves.h"

#include <algorithm>

#include "chess/base/line_tables.h"

namespace vx {

namespace {

constexpr int KNIGHT_STEPS[8][2] = {{-2, -1}, {-2, 1}, {-1, -2}, {-1, 2}, {1, -2}, {1, 2}, {2, -1}, {2, 1}};
constexpr int KING_STEPS[8][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};
constexpr int STRAIGHT[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int DIAGONAL[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};

constexpr Square At(int row, int col) { return {static_cast<int16_t>(col), static_cast<int16_t>(row)}; }

}  // namespace

// Castling, en passant and promotion are each written here once for the full rules. A
// castling lifts king and rook before it sets them down, as in Chess960 either may land on
// the other's square.
void PlayOnBoard(Board& b, const Move& m, Color side) {
    const PieceCode piece = b[m.from.row][m.from.col];
    if (m.kind == KIND_CASTLING) {
        const int row = m.from.row, rookFrom = CastlingRookFrom(m);
        const PieceCode rook = b[row][rookFrom];
        b[row][m.from.col] = EMPTY;
        b[row][rookFrom] = EMPTY;
        b[row][m.to.col] = piece;
        b[row][CastlingRookTo(m)] = rook;
        return;
    }
    b[m.to.row][m.to.col] = m.kind == KIND_PROMOTION ? CodeOf(side, m.promotion) : piece;
    b[m.from.row][m.from.col] = EMPTY;
    if (m.kind == KIND_EN_PASSANT) b[m.from.row][m.to.col] = EMPTY;
}

namespace {

// Where moves go as they are found: the filter comes first, so only the moves asked for pay
// for the king-safety test, and the king's square is found once.
struct MoveSink {
    const ChessPosition& pos;
    MoveList& list;
    const MoveFilter& only;
    int kingRow = -2, kingCol = -1;  // -2: not looked for yet; -1: no king
    int inCheck = -1;                // -1: not asked yet

    MoveSink(const ChessPosition& p, MoveList& l, const MoveFilter& f) : pos(p), list(l), only(f) {}

    bool Wants(Square to) const { return only.anywhere || to == only.to; }

    // Found on the first move that needs it: most generations for one square test none or one.
    void FindKing() {
        kingRow = -1;
        const int king = FindFirstSquare(pos.board[0].data(), CodeOf(pos.side, PieceType::KING));
        if (king < 0) return;
        kingRow = king / 8;
        kingCol = king % 8;
    }

    // Whether the side's king stands attacked now, asked once a generation.
    bool KingAttacked() {
        if (kingRow == -2) FindKing();
        if (inCheck < 0) inCheck = kingRow >= 0 && IsSquareAttacked(pos.board, At(kingRow, kingCol), ~pos.side);
        return inCheck == 1;
    }

    // With the king not in check, a move other than the king's and en passant can expose it
    // only by lifting a pinned piece off the line between it and an enemy slider, so most
    // moves are known safe without playing them.
    bool SafeByPins(const Move& move) {
        const int dr = move.from.row - kingRow, dc = move.from.col - kingCol;
        const int adr = dr < 0 ? -dr : dr, adc = dc < 0 ? -dc : dc;
        if (dr != 0 && dc != 0 && adr != adc) return true;  // not on a line with the king
        const int sr = (dr > 0) - (dr < 0), sc = (dc > 0) - (dc < 0);
        const Board& b = pos.board;
        for (int r = kingRow + sr, c = kingCol + sc; r != move.from.row || c != move.from.col; r += sr, c += sc)
            if (b[r][c] != EMPTY) return true;  // another piece shields the king
        const int tr = move.to.row - kingRow, tc = move.to.col - kingCol;
        if (tr * sc == tc * sr && tr * sr >= 0 && tc * sc >= 0) return true;  // it stays on the line
        const bool diagonal = sr != 0 && sc != 0;
        const PieceCode queen = CodeOf(~pos.side, PieceType::QUEEN);
        const PieceCode slider = CodeOf(~pos.side, diagonal ? PieceType::BISHOP : PieceType::ROOK);
        for (int r = move.from.row + sr, c = move.from.col + sc; OnBoard(c, r); r += sr, c += sc) {
            const PieceCode p = b[r][c];
            if (p != EMPTY) return p != queen && p != slider;
        }
        return true;
    }

    // Adds the move unless it leaves the mover's own king attacked.
    void AddIfSafe(const Move& move) {
        if (!Wants(move.to)) return;
        const PieceCode piece = pos.board[move.from.row][move.from.col];
        const bool kingMoves = TypeOfCode(piece) == PieceType::KING;
        if (!kingMoves && move.kind != KIND_EN_PASSANT && move.kind != KIND_CASTLING && !KingAttacked()) {
            if (kingRow < 0 || SafeByPins(move)) list.moves[list.count++] = move;
            return;
        }
        Board after = pos.board;
        PlayOnBoard(after, move, pos.side);
        if (!kingMoves && kingRow == -2) FindKing();
        const int row = kingMoves ? move.to.row : kingRow, col = kingMoves ? move.to.col : kingCol;
        if (row >= 0 && IsSquareAttacked(after, At(row, col), ~pos.side)) return;
        list.moves[list.count++] = move;
    }
};

// Pawn moves from one square, with the four promotions on the last rank.
void AddPawnMoves(MoveSink& sink, int row, int col) {
    const ChessPosition& pos = sink.pos;
    const bool white = pos.side == Color::WHITE;
    const int dir = white ? -1 : 1;
    const int startRow = white ? 6 : 1;
    const int lastRow = white ? 0 : 7;
    auto add = [&](int toRow, int toCol, MoveKind kind) {
        Move m{At(row, col), At(toRow, toCol), kind, PieceType::NONE};
        if (toRow == lastRow) {
            m.kind = KIND_PROMOTION;
            for (PieceType promo : {PieceType::QUEEN, PieceType::ROOK, PieceType::BISHOP, PieceType::KNIGHT}) {
                m.promotion = promo;
                sink.AddIfSafe(m);
            }
        } else {
            sink.AddIfSafe(m);
        }
    };
    const int one = row + dir;
    if (!OnBoard(col, one)) return;
    if (pos.board[one][col] == EMPTY) {
        add(one, col, KIND_ORDINARY);
        if (row == startRow && pos.board[one + dir][col] == EMPTY) add(one + dir, col, KIND_TWO_SQUARE);
    }
    for (int dc : {-1, 1}) {
        const int c = col + dc;
        if (!OnBoard(c, one)) continue;
        const PieceCode target = pos.board[one][c];
        if (target != EMPTY && ColorOfCode(target) != pos.side) add(one, c, KIND_ORDINARY);
        const int passedRow = white ? 2 : 5;
        if (target == EMPTY && c == pos.enPassantCol && one == passedRow &&
            pos.board[row][c] == CodeOf(~pos.side, PieceType::PAWN)) {
            add(one, c, KIND_EN_PASSANT);
        }
    }
}

// Moves along the given directions, one step or to the first piece.
template <int N>
void AddStepsOrSlides(MoveSink& sink, int row, int col, const int (&dirs)[N][2], bool slide) {
    const ChessPosition& pos = sink.pos;
    for (const auto& d : dirs) {
        int r = row + d[0], c = col + d[1];
        while (OnBoard(c, r)) {
            const PieceCode target = pos.board[r][c];
            if (target != EMPTY && ColorOfCode(target) == pos.side) break;
            sink.AddIfSafe(Move{At(row, col), At(r, c), KIND_ORDINARY, PieceType::NONE});
            if (target != EMPTY || !slide) break;
            r += d[0];
            c += d[1];
        }
    }
}

// Whether every square from a to b (both included) is empty or holds the king or the rook.
bool RowFreeBut(const Board& board, int row, int a, int b, int kingCol, int rookCol) {
    for (int c = std::min(a, b); c <= std::max(a, b); ++c)
        if (board[row][c] != EMPTY && c != kingCol && c != rookCol) return false;
    return true;
}

// Castling by the one rule that covers both games: the right, king and rook on the home row,
// every square the king and the rook cross or reach empty but for the two of them, the king
// not in check and crossing no attacked square (looked at with the king lifted, as it would
// be crossing), and safe where it lands (the safety test every move gets).
void AddCastling(MoveSink& sink) {
    const ChessPosition& pos = sink.pos;
    const int side = IndexOf(pos.side);
    if (!pos.castling[side][0] && !pos.castling[side][1]) return;
    const int row = side == 0 ? 7 : 0;
    // A generation for one square wants a castling only when it is a king's target.
    if (!sink.Wants(At(row, 6)) && !sink.Wants(At(row, 2))) return;
    const PieceCode king = CodeOf(pos.side, PieceType::KING), rook = CodeOf(pos.side, PieceType::ROOK);
    int kingCol = -1;
    for (int c = 0; c < 8 && kingCol < 0; ++c)
        if (pos.board[row][c] == king) kingCol = c;
    if (kingCol < 0) return;
    const Color enemy = ~pos.side;
    int inCheck = -1;  // asked once, and only when a castling is otherwise possible
    for (int wing = 0; wing < 2; ++wing) {
        if (!pos.castling[side][wing]) continue;
        const int rookCol = pos.castlingRookCol[side][wing];
        if (rookCol < 0 || rookCol > 7 || pos.board[row][rookCol] != rook) continue;
        const int kingTo = wing == 0 ? 6 : 2, rookTo = wing == 0 ? 5 : 3;
        if (!sink.Wants(At(row, kingTo))) continue;
        if (!RowFreeBut(pos.board, row, kingCol, kingTo, kingCol, rookCol) ||
            !RowFreeBut(pos.board, row, rookCol, rookTo, kingCol, rookCol))
            continue;
        if (inCheck < 0) inCheck = IsSquareAttacked(pos.board, At(row, kingCol), enemy) ? 1 : 0;
        if (inCheck == 1) return;
        Board lifted = pos.board;
        lifted[row][kingCol] = EMPTY;
        const int step = kingTo > kingCol ? 1 : -1;
        bool crossed = true;
        for (int c = kingCol + step; kingCol != kingTo && c != kingTo && crossed; c += step)
            crossed = !IsSquareAttacked(lifted, At(row, c), enemy);
        if (!crossed) continue;
        Move castle{At(row, kingCol), At(row, kingTo), KIND_CASTLING, PieceType::NONE};
        const bool corner = kingCol == 4 && rookCol == (wing == 0 ? 7 : 0);
        if (!corner) castle.castlingRook = static_cast<int8_t>(rookCol);
        sink.AddIfSafe(castle);
    }
}

// Whether a piece of the type on (row, col) could reach the filter's square by its geometry
// alone: a cheap test that spares every other piece the making of its moves.
bool MightReach(PieceType type, Color side, int row, int col, const MoveFilter& only) {
    if (only.anywhere) return true;
    const int dr = only.to.row - row, dc = only.to.col - col;
    const int adr = dr < 0 ? -dr : dr, adc = dc < 0 ? -dc : dc;
    const bool straight = (dr == 0) != (dc == 0), diagonal = adr == adc && adr != 0;
    switch (type) {
        case PieceType::PAWN: return adc <= 1 && (side == Color::WHITE ? dr < 0 && dr >= -2 : dr > 0 && dr <= 2);
        case PieceType::KNIGHT: return (adr == 1 && adc == 2) || (adr == 2 && adc == 1);
        case PieceType::BISHOP: return diagonal;
        case PieceType::ROOK: return straight;
        case PieceType::QUEEN: return straight || diagonal;
        default: return adr <= 1 && adc <= 1;  // the king; castling is added on its own
    }
}

// For one destination a piece other than a pawn has at most the one move straight there, so
// only that move is made: the squares between must be empty (for a slider) and the
// destination empty or the other side's.
void AddMoveToFilterSquare(MoveSink& sink, int r, int c, bool slide) {
    const Board& board = sink.pos.board;
    const Square to = sink.only.to;
    const int dr = (to.row > r) - (to.row < r), dc = (to.col > c) - (to.col < c);
    if (slide) {
        for (int rr = r + dr, cc = c + dc; rr != to.row || cc != to.col; rr += dr, cc += dc)
            if (board[rr][cc] != EMPTY) return;
    }
    const PieceCode target = board[to.row][to.col];
    if (target != EMPTY && ColorOfCode(target) == sink.pos.side) return;
    sink.AddIfSafe(Move{At(r, c), to, KIND_ORDINARY, PieceType::NONE});
}

// The moves of the side's piece on (r, c), when the filter may want it.
void AddMovesFrom(MoveSink& sink, int r, int c) {
    const ChessPosition& pos = sink.pos;
    const PieceCode p = pos.board[r][c];
    if (p == EMPTY || ColorOfCode(p) != pos.side) return;
    const PieceType type = TypeOfCode(p);
    if (sink.only.type != PieceType::NONE && type != sink.only.type) return;
    if (!MightReach(type, pos.side, r, c, sink.only)) return;
    if (!sink.only.anywhere && type != PieceType::PAWN) {
        AddMoveToFilterSquare(sink, r, c, type != PieceType::KNIGHT && type != PieceType::KING);
        return;
    }
    switch (type) {
        case PieceType::PAWN: AddPawnMoves(sink, r, c); break;
        case PieceType::KNIGHT: AddStepsOrSlides(sink, r, c, KNIGHT_STEPS, false); break;
        case PieceType::BISHOP: AddStepsOrSlides(sink, r, c, DIAGONAL, true); break;
        case PieceType::ROOK: AddStepsOrSlides(sink, r, c, STRAIGHT, true); break;
        case PieceType::QUEEN: AddStepsOrSlides(sink, r, c, KING_STEPS, true); break;
        case PieceType::KING: AddStepsOrSlides(sink, r, c, KING_STEPS, false); break;
        default: break;
    }
}

// The move of the side's pawn on (r, c), if one stands there, to the square: a step, the
// two-square advance, a capture or en passant, as four promotions on the last rank.
void AddPawnMoveTo(MoveSink& sink, int r, int c, Square to) {
    const ChessPosition& pos = sink.pos;
    if (pos.board[r][c] != CodeOf(pos.side, PieceType::PAWN)) return;
    const bool white = pos.side == Color::WHITE;
    const int dir = white ? -1 : 1;
    const PieceCode target = pos.board[to.row][to.col];
    MoveKind kind = KIND_ORDINARY;
    if (c == to.col) {
        if (target != EMPTY) return;
        const bool twoSquare = to.row == r + 2 * dir && r == (white ? 6 : 1) && pos.board[r + dir][c] == EMPTY;
        if (to.row != r + dir && !twoSquare) return;
        if (twoSquare) kind = KIND_TWO_SQUARE;
    } else {
        if (to.row != r + dir || (to.col - c != 1 && c - to.col != 1)) return;
        if (target != EMPTY && ColorOfCode(target) == pos.side) return;
        if (target == EMPTY) {
            const bool enPassant = to.col == pos.enPassantCol && to.row == (white ? 2 : 5) &&
                                   pos.board[r][to.col] == CodeOf(~pos.side, PieceType::PAWN);
            if (!enPassant) return;
            kind = KIND_EN_PASSANT;
        }
    }
    Move m{At(r, c), to, kind, PieceType::NONE};
    if (to.row != (white ? 0 : 7)) {
        sink.AddIfSafe(m);
        return;
    }
    m.kind = KIND_PROMOTION;
    for (PieceType promo : {PieceType::QUEEN, PieceType::ROOK, PieceType::BISHOP, PieceType::KNIGHT}) {
        m.promotion = promo;
        sink.AddIfSafe(m);
    }
}

// A pawn reaches the square from one or two squares behind it or one behind on either side.
void AddPawnMovesTo(MoveSink& sink, Square to) {
    const Board& board = sink.pos.board;
    const int back = sink.pos.side == Color::WHITE ? 1 : -1;
    for (int dc = -1; dc <= 1; ++dc) {
        const int r = to.row + back, c = to.col + dc;
        if (!OnBoard(c, r)) continue;
        AddPawnMoveTo(sink, r, c, to);
        if (dc == 0 && board[r][c] == EMPTY && OnBoard(c, r + back)) AddPawnMoveTo(sink, r + back, c, to);
    }
}

// A named piece other than a pawn reaches the square from a knight's jump away, from a square
// next to it (a king; its castling is added on its own) or as the first piece along one of
// its lines, with the one move straight there.
void AddPieceMovesTo(MoveSink& sink, Square to, PieceType type) {
    const Board& board = sink.pos.board;
    const PieceCode target = board[to.row][to.col];
    if (target != EMPTY && ColorOfCode(target) == sink.pos.side) return;
    const PieceCode mine = CodeOf(sink.pos.side, type);
    const auto addFrom = [&](int r, int c) {
        if (OnBoard(c, r) && board[r][c] == mine) sink.AddIfSafe(Move{At(r, c), to, KIND_ORDINARY, PieceType::NONE});
    };
    if (type == PieceType::KNIGHT) {
        for (const auto& s : KNIGHT_STEPS) addFrom(to.row + s[0], to.col + s[1]);
        return;
    }
    const bool straight = type != PieceType::BISHOP, diagonal = type != PieceType::ROOK;
    for (const auto& d : KING_STEPS) {
        if (d[0] != 0 && d[1] != 0 ? !diagonal : !straight) continue;
        int r = to.row + d[0], c = to.col + d[1];
        if (type != PieceType::KING)
            while (OnBoard(c, r) && board[r][c] == EMPTY) r += d[0], c += d[1];
        addFrom(r, c);
    }
}

// Only a piece a knight's jump away or first along a line from the square can move there (a
// pawn's two-square advance and en passant included), so for one destination those few
// squares are all that is looked at; a named type narrows them further.
void AddMovesTo(MoveSink& sink, Square to) {
    const PieceType type = sink.only.type;
    if (type == PieceType::PAWN) return AddPawnMovesTo(sink, to);
    if (type != PieceType::NONE) return AddPieceMovesTo(sink, to, type);
    const Board& board = sink.pos.board;
    for (const auto& s : KNIGHT_STEPS) {
        const int r = to.row + s[0], c = to.col + s[1];
        if (OnBoard(c, r)) AddMovesFrom(sink, r, c);
    }
    for (const auto& d : KING_STEPS) {
        int r = to.row + d[0], c = to.col + d[1];
        while (OnBoard(c, r) && board[r][c] == EMPTY) r += d[0], c += d[1];
        if (OnBoard(c, r)) AddMovesFrom(sink, r, c);
    }
}

// A rook leaving or taken on its castling square ends that wing's right.
void ClearRookRight(ChessPosition& pos, Square s) {
    if (s.row != 0 && s.row != 7) return;
    const int side = s.row == 7 ? 0 : 1;
    for (int wing = 0; wing < 2; ++wing)
        if (pos.castlingRookCol[side][wing] == s.col) pos.castling[side][wing] = false;
}

}  // namespace

Piece CapturedPiece(const ChessPosition& position, const Move& move) {
    if (move.kind == KIND_EN_PASSANT) return position.At({move.to.col, move.from.row});
    if (move.kind == KIND_CASTLING) return Piece::NONE;
    return position.At(move.to);
}

// Walked by the square-index tables: the attack test runs for every move generated.
bool IsSquareAttacked(const Board& board, Square square, Color by) {
    const int row = square.row, col = square.col;
    const PieceCode pawn = CodeOf(by, PieceType::PAWN);
    const int pawnRow = by == Color::WHITE ? row + 1 : row - 1;  // where an attacking pawn stands
    for (int dc : {-1, 1}) {
        if (OnBoard(col + dc, pawnRow) && board[pawnRow][col + dc] == pawn) return true;
    }
    const LineLookup lines(board[0].data());
    const int index = SquareIndex(square);
    if (lines.KnightOn(index, CodeOf(by, PieceType::KNIGHT))) return true;
    const PieceCode king = CodeOf(by, PieceType::KING), queen = CodeOf(by, PieceType::QUEEN);
    if (lines.KingOn(index, king)) return true;
    const PieceCode rook = CodeOf(by, PieceType::ROOK), bishop = CodeOf(by, PieceType::BISHOP);
    for (int d = 0; d < FIRST_DIAGONAL; ++d) {
        const PieceCode first = lines.First(index, d);
        if (first == rook || first == queen) return true;
    }
    for (int d = FIRST_DIAGONAL; d < 8; ++d) {
        const PieceCode first = lines.First(index, d);
        if (first == bishop || first == queen) return true;
    }
    return false;
}

bool IsInCheck(const Board& board, Color side) {
    const int king = FindFirstSquare(board[0].data(), CodeOf(side, PieceType::KING));
    if (king < 0) return false;  // no king: nothing to protect
    return IsSquareAttacked(board, SquareAt(king), ~side);
}

void GenerateLegalMoves(const ChessPosition& pos, MoveList& list, const MoveFilter& only) {
    list.count = 0;
    MoveSink sink(pos, list, only);
    if (!only.anywhere) {
        AddMovesTo(sink, only.to);
    } else {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c) AddMovesFrom(sink, r, c);
    }
    if (only.type == PieceType::NONE || only.type == PieceType::KING) AddCastling(sink);
}

void MakeMove(ChessPosition& pos, const Move& m) {
    const PieceCode piece = pos.board[m.from.row][m.from.col];
    const bool capture = CapturedPiece(pos, m) != Piece::NONE;
    PlayOnBoard(pos.board, m, pos.side);
    if (TypeOfCode(piece) == PieceType::KING) pos.castling[IndexOf(pos.side)] = {false, false};
    ClearRookRight(pos, m.from);
    ClearRookRight(pos, m.to);
    pos.enPassantCol = m.kind == KIND_TWO_SQUARE ? static_cast<int8_t>(m.to.col) : -1;
    pos.halfMoveClock = TypeOfCode(piece) == PieceType::PAWN || capture ? 0 : pos.halfMoveClock + 1;
    if (pos.side == Color::BLACK) ++pos.fullMoveNumber;
    pos.side = ~pos.side;
}

bool CanTakeEnPassant(const ChessPosition& position) {
    if (position.enPassantCol < 0) return false;
    MoveList moves;
    const Square passed{position.enPassantCol, static_cast<int16_t>(position.side == Color::WHITE ? 2 : 5)};
    GenerateLegalMoves(position, moves, MoveFilter::To(PieceType::PAWN, passed));
    for (int i = 0; i < moves.count; ++i)
        if (moves.moves[i].kind == KIND_EN_PASSANT) return true;
    return false;
}

bool IsCheckmate(const ChessPosition& pos) {
    if (!IsInCheck(pos.board, pos.side)) return false;
    MoveList list;
    GenerateLegalMoves(pos, list);
    return list.count == 0;
}

}  // namespace vx
