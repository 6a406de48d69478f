// The position record's reset and the names of the squares.
#include "chess/base/position.h"

namespace vx {


namespace {

constexpr bool IsPieceCode(int16_t code) { return (code >= 1 && code <= 6) || (code >= 11 && code <= 16); }

// Whether half-move (move, side) of the records comes after the current one.
bool IsAfterCurrent(const PositionData& p, int move, int side) {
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

std::string CounterProblem(const PositionData& p) {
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

// Which half-move an entry is, for the message: " at 12w". Made only for a problem found, as
// the invariant looks at every record after every step.
std::string Where(int k, int side) { return " at " + std::to_string(k + 1) + (side == 0 ? "w" : "b"); }

// The entries' own values: a capture is a piece or the castling mark, a tag a promoted piece,
// a two-square advance's column or a special mark, a refusal 0 or 1.
std::string EntryValueProblem(const HalfMoveRecord& r, int k, int side) {
    if (r.capture != 0 && r.capture != CAPTURE_CASTLING && !IsPieceCode(r.capture))
        return "capture " + std::to_string(r.capture) + Where(k, side);
    const bool twoSquare = r.tag >= TAG_TWO_SQUARE_BASE && r.tag < TAG_TWO_SQUARE_BASE + 8;
    if (r.tag != 0 && !IsPromotedCode(r.tag) && !twoSquare && r.tag != TAG_EN_PASSANT && r.tag != TAG_CASTLING)
        return "tag " + std::to_string(r.tag) + Where(k, side);
    if (r.refused != 0 && r.refused != 1) return "refused mark " + std::to_string(r.refused) + Where(k, side);
    return "";
}

// The entries a played half-move wrote, as its change says it was played.
std::string PlayedEntryProblem(const HalfMoveRecord& r, int k, int side) {
    const BoardChange& c = r.change;
    if (c.move.kind == KIND_CASTLING && (r.capture != CAPTURE_CASTLING || r.tag != TAG_CASTLING))
        return "a castling without its entries" + Where(k, side);
    if (c.move.kind != KIND_CASTLING && c.captured != EMPTY && r.capture != c.captured)
        return "a capture entry that is not the piece taken" + Where(k, side);
    if (c.move.kind == KIND_EN_PASSANT && r.tag != TAG_EN_PASSANT) return "an en passant without its tag" + Where(k, side);
    if (c.move.kind == KIND_TWO_SQUARE && r.tag != TAG_TWO_SQUARE_BASE + c.move.to.col)
        return "a two-square advance without its column" + Where(k, side);
    if (c.move.kind == KIND_PROMOTION && r.tag != c.promoted) return "a promotion whose tag is not its piece" + Where(k, side);
    return "";
}

// One half-move's record: its entries, its squares and codes, and its place against the
// counters (no take-back, refusal or capture is kept for a half-move after the current one).
std::string RecordProblem(const PositionData& p, int k, int side) {
    const HalfMoveRecord& r = p.records[static_cast<size_t>(k)][static_cast<size_t>(side)];
    if (std::string problem = EntryValueProblem(r, k, side); !problem.empty()) return problem;
    const BoardChange& c = r.change;
    if (k == 0 && side < p.startSide && (r.capture != 0 || r.tag != 0 || r.refused != 0 || c.count != 0))
        return "an entry for White's half of move 1 in a game Black starts";
    if (c.count < 0 || c.count > static_cast<int16_t>(c.squares.size())) return "undo count" + Where(k, side);
    if (c.count > 0 && r.refused == 1) return "a refused half-move with an undo record" + Where(k, side);
    const bool after = IsAfterCurrent(p, k + 1, side);
    if (c.count > 0 && after) return "an undo record after the current half-move" + Where(k, side);
    if (after && r.refused != 0) return "a refusal after the current half-move" + Where(k, side);
    if (after && r.capture != 0) return "a capture entry after the current half-move" + Where(k, side);
    for (int16_t i = 0; i < c.count; ++i) {
        if (!c.squares[i].OnBoard()) return "undo square off the board" + Where(k, side);
        if (r.before[i] != EMPTY && !IsPieceCode(r.before[i])) return "undo code" + Where(k, side);
    }
    return c.count > 0 ? PlayedEntryProblem(r, k, side) : "";
}

// The current half-move, when played, left its piece (a promotion's new one) on its destination.
std::string CurrentProblem(const PositionData& p) {
    if (!p.HasHalfMoveEntry()) return "";
    const HalfMoveRecord& r = p.records[static_cast<size_t>(p.moveNumber - 1)][static_cast<size_t>(p.halfMoveSide)];
    if (!r.Played()) return "";
    const PieceCode arrived = p.At(r.change.move.to);
    if (arrived == EMPTY) return "the current half-move's destination is empty";
    if (r.change.move.kind == KIND_PROMOTION && arrived != r.change.promoted)
        return "the current promotion's piece is not on its destination";
    return "";
}

}  // namespace

std::string PositionState::Invariant() const {
    if (std::string problem = BoardProblem(f_.board); !problem.empty()) return problem;
    if (std::string problem = CounterProblem(f_); !problem.empty()) return problem;
    for (int k = 0; k < static_cast<int>(f_.records.size()); ++k)
        for (int side = 0; side < 2; ++side)
            if (std::string problem = RecordProblem(f_, k, side); !problem.empty()) return problem;
    return CurrentProblem(f_);
}

void PositionState::SetUp(const Board& start, int16_t startSide, size_t moves) {
    f_ = PositionData{};
    f_.records.Reserve(moves);
    f_.board = start;
    f_.startSide = startSide;
}

void PositionState::Clear() {
    f_ = PositionData{};
    for (auto& row : f_.board) row.fill(EMPTY);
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
// Written into a buffer of the longest placement first: one string made, not grown.
std::string PiecePlacement(const Board& board) {
    char out[8 * 9];
    size_t n = 0;
    for (int row = 0; row < 8; ++row) {
        if (row > 0) out[n++] = '/';
        int empty = 0;
        for (int col = 0; col < 8; ++col) {
            const PieceCode code = board[row][col];
            if (code == EMPTY) {
                ++empty;
                continue;
            }
            if (empty > 0) out[n++] = static_cast<char>('0' + empty);
            empty = 0;
            out[n++] = FenLetter(code);
        }
        if (empty > 0) out[n++] = static_cast<char>('0' + empty);
    }
    return std::string(out, n);
}

}  // namespace vx
