// Checkmate and stalemate come from the move list; the draws from the board, the clock and
// the positions before.
#include "chess/rules/outcome.h"

namespace vx {

namespace {

// An empty list means mate or stalemate alike; OutcomeOf tells them apart with IsInCheck.
bool HasLegalMove(const ChessPosition& position) {
    MoveList moves;
    GenerateLegalMoves(position, moves);
    return moves.count > 0;
}

// The count starts at 1 for the position itself, so two matches in `earlier` make three. `earlier`
// must not contain the current position, or a second occurrence would already count as the third.
bool IsThirdOccurrence(const ChessPosition& position, std::span<const ChessPosition> earlier) {
    int seen = 1;
    for (const ChessPosition& before : earlier) seen += SameForRepetition(before, position);
    return seen >= 3;
}

}  // namespace

bool IsInsufficientMaterial(const Board& board) {
    int minors = 0, knights = 0;
    bool bishopOnLight = false, bishopOnDark = false;
    for (int row = 0; row < 8; ++row) {
        for (int col = 0; col < 8; ++col) {
            const PieceType type = TypeOfCode(board[row][col]);
            if (type == PieceType::PAWN || type == PieceType::ROOK || type == PieceType::QUEEN) return false;
            if (type == PieceType::KNIGHT) ++knights, ++minors;
            if (type == PieceType::BISHOP) {
                // Row plus column gives the square's shade: a8 is 0 + 0, even, so light; c1 is 7 +
                // 2 = 9, odd, so dark.
                ++minors;
                ((row + col) % 2 == 0 ? bishopOnLight : bishopOnDark) = true;
            }
        }
    }
    // With two or more minors a single knight is enough to play on: bishops on c1 and f8 (sums 9
    // and 5) are a draw, two knights are not.
    return minors <= 1 || (knights == 0 && !(bishopOnLight && bishopOnDark));
}

bool SameForRepetition(const ChessPosition& a, const ChessPosition& b) {
    // The move counters are left out, since they differ between repetitions.
    if (a.board != b.board || a.side != b.side || a.castling != b.castling) return false;
    const bool aCan = CanTakeEnPassant(a), bCan = CanTakeEnPassant(b);
    // The files matter only when both sides of the comparison can capture; otherwise a leftover
    // enPassantCol is ignored.
    return aCan == bCan && (!aCan || a.enPassantCol == b.enPassantCol);
}

Outcome OutcomeOf(const ChessPosition& position, std::span<const ChessPosition> earlier) {
    if (!HasLegalMove(position))
        return IsInCheck(position.board, position.side) ? Outcome::CHECKMATE : Outcome::STALEMATE;
    if (IsInsufficientMaterial(position.board)) return Outcome::INSUFFICIENT_MATERIAL;
    if (position.halfMoveClock >= 100) return Outcome::FIFTY_MOVES;
    // With the default empty `earlier` this never holds.
    if (IsThirdOccurrence(position, earlier)) return Outcome::THREEFOLD_REPETITION;
    return Outcome::ONGOING;
}

const char* OutcomeText(Outcome outcome) {
    switch (outcome) {
        case Outcome::ONGOING: return "ongoing";
        case Outcome::CHECKMATE: return "checkmate";
        case Outcome::STALEMATE: return "stalemate";
        case Outcome::INSUFFICIENT_MATERIAL: return "insufficient material";
        case Outcome::FIFTY_MOVES: return "fifty-move rule";
        case Outcome::THREEFOLD_REPETITION: return "threefold repetition";
    }
    return "?";
}

const char* OutcomeResult(Outcome outcome, const ChessPosition& position) {
    if (outcome == Outcome::ONGOING) return "*";
    // The side to move is the one mated, so `position` must be the final one.
    if (outcome == Outcome::CHECKMATE) return position.side == Color::WHITE ? "0-1" : "1-0";
    return "1/2-1/2";
}

}  // namespace vx
