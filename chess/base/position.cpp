// The position record's reset and the names of the squares.
#include "chess/base/position.h"

namespace vx {


namespace {

constexpr bool IsPieceCode(int16_t code) { return (code >= 1 && code <= 6) || (code >= 11 && code <= 16); }

// Whether half-move (move, side) of the tables comes after the current one.
bool IsAfterCurrent(const PositionState& p, int move, int side) {
    if (p.halfMoveSide == -1) return true;
    return move > p.moveNumber || (move == p.moveNumber && side > p.halfMoveSide);
}

std::string BoardProblem(const Board& board) {
    int kings[2] = {0, 0};
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            const PieceCode code = board[row][col];
            if (code != EMPTY && !IsPieceCode(code))
                return "square " + std::to_string(row) + "," + std::to_string(col) + " holds code " + std::to_string(code);
            if (KindOf(code) == KING && ++kings[IsBlack(code) ? 1 : 0] > 1) return "two kings of one colour";
        }
    return "";
}

std::string CounterProblem(const PositionState& p) {
    if (p.halfMoveSide < -1 || p.halfMoveSide > 1) return "halfMoveSide " + std::to_string(p.halfMoveSide);
    if (p.moveNumber < 1 || p.moveNumber > MAX_HALF_MOVE_TABLE + 1) return "moveNumber " + std::to_string(p.moveNumber);
    if (p.halfMoveSide == -1 && p.moveNumber != 1) return "no half-move played but moveNumber " + std::to_string(p.moveNumber);
    if (p.startSide != WHITE_SIDE && p.startSide != BLACK_SIDE) return "startSide " + std::to_string(p.startSide);
    if (p.moveNumber == 1 && p.halfMoveSide >= 0 && p.halfMoveSide < p.startSide)
        return "White's half of move 1 in a game Black starts";
    if (p.gameEnded != 0 && p.gameEnded != 1) return "gameEnded " + std::to_string(p.gameEnded);
    if (p.specialKind < KIND_ORDINARY || p.specialKind > KIND_PROMOTION) return "specialKind " + std::to_string(p.specialKind);
    return "";
}

// One half-move's entries: a capture is a piece or the castling mark, a tag a promoted piece,
// a two-square advance's column or a special mark; a refused or taken-back one keeps no undo.
std::string EntryProblem(const PositionState& p, int k, int side) {
    const std::string at = " at " + std::to_string(k + 1) + (side == 0 ? "w" : "b");
    const int16_t captured = p.capturedPieces[k][side], tag = p.halfMoveTags[k][side];
    if (captured != 0 && captured != CAPTURE_CASTLING && !IsPieceCode(captured)) return "capture " + std::to_string(captured) + at;
    const bool twoSquare = tag >= TAG_TWO_SQUARE_BASE && tag < TAG_TWO_SQUARE_BASE + 8;
    if (tag != 0 && !IsPromotedCode(tag) && !twoSquare && tag != TAG_EN_PASSANT && tag != TAG_CASTLING)
        return "tag " + std::to_string(tag) + at;
    const int16_t refused = p.refusedHalfMoves[k][side];
    if (refused != 0 && refused != 1) return "refused mark " + std::to_string(refused) + at;
    const UndoRecord& undo = p.undoRecords[k][side];
    if (k == 0 && side < p.startSide && (captured != 0 || tag != 0 || refused != 0 || undo.count != 0))
        return "an entry for White's half of move 1 in a game Black starts";
    if (undo.count < 0 || undo.count > static_cast<int16_t>(undo.squares.size())) return "undo count" + at;
    if (undo.count > 0 && refused == 1) return "a refused half-move with an undo record" + at;
    if (undo.count > 0 && IsAfterCurrent(p, k + 1, side)) return "an undo record after the current half-move" + at;
    for (int16_t i = 0; i < undo.count; ++i) {
        if (!undo.squares[i].OnBoard()) return "undo square off the board" + at;
        if (undo.before[i] != EMPTY && !IsPieceCode(undo.before[i])) return "undo code" + at;
    }
    return "";
}

}  // namespace

std::string PositionState::Invariant() const {
    if (std::string problem = BoardProblem(board); !problem.empty()) return problem;
    if (std::string problem = CounterProblem(*this); !problem.empty()) return problem;
    const size_t rows = std::max({capturedPieces.size(), halfMoveTags.size(), refusedHalfMoves.size(), undoRecords.size()});
    for (int k = 0; k < static_cast<int>(rows); ++k)
        for (int side = 0; side < 2; ++side)
            if (std::string problem = EntryProblem(*this, k, side); !problem.empty()) return problem;
    // The current half-move, when played, left its piece on its destination.
    if (HasHalfMoveEntry()) {
        const UndoRecord& undo = undoRecords[moveNumber - 1][halfMoveSide];
        if (undo.count > 0 && At(undo.move.to) == EMPTY) return "the current half-move's destination is empty";
    }
    return "";
}

// Puts the position back to the start of the game: no half-move played, no records.
void ResetPositionState(PositionState& p) {
    p = PositionState{};
}

void ResetPositionState(PositionState& p, const Board& start, int16_t startSide) {
    p = PositionState{};
    p.board = start;
    p.startSide = startSide;
}

void ClearPosition(PositionState& p) {
    p = PositionState{};
    for (auto& row : p.board) row.fill(EMPTY);
}

// Looks a square name up on the Board as White sees it: files a to h in either case give
// columns 0 to 7, ranks 8 to 1 rows 0 to 7. Unmatched parts stay as they were.
bool LookUpSquare(char file, char rank, int16_t& col, int16_t& row) {
    File f{};
    Rank r{};
    const bool fileFound = FileFromLetter(static_cast<char>(AsciiUpper(file) - 'A' + 'a'), f);
    const bool rankFound = RankFromDigit(rank, r);
    const Square square = Square::At(f, r);
    if (fileFound) col = square.col;
    if (rankFound) row = square.row;
    return fileFound && rankFound;
}

char FenLetter(PieceCode code) {
    if (code >= 1 && code <= 6) return PIECE_LETTERS[code];
    if (code >= 11 && code <= 16) return static_cast<char>(PIECE_LETTERS[code - 10] - 'A' + 'a');
    return '?';
}

PieceCode PieceFromFenLetter(char letter) {
    const bool black = letter >= 'a' && letter <= 'z';
    const char upper = AsciiUpper(letter);
    for (PieceCode kind = PAWN; kind <= KING; ++kind)
        if (upper == PIECE_LETTERS[kind]) return black ? static_cast<PieceCode>(kind + BLACK_OFFSET) : kind;
    return EMPTY;
}

// Runs of empty squares are counted, pieces named by their letter, ranks parted by '/'.
std::string PiecePlacement(const Board& board) {
    std::string out;
    for (int row = 0; row < 8; ++row) {
        if (row > 0) out += '/';
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            const PieceCode code = board[row][col];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) out += static_cast<char>('0' + empty);
            empty = 0;
            out += FenLetter(code);
        }
        if (empty > 0) out += static_cast<char>('0' + empty);
    }
    return out;
}

}  // namespace vx
