#pragma once
// Board and position state: what the engine knows of the replayed game at any moment. The
// Board is always kept as White sees it; turning the board round is the display's business.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chess/base/types.h"

namespace vx {

// Board[row][column]: row 0 is rank 8, column 0 is file a.
using Board = std::array<std::array<PieceCode, 8>, 8>;

constexpr Board initialPosition = {{
    {12, 13, 14, 15, 16, 14, 13, 12},
    {11, 11, 11, 11, 11, 11, 11, 11},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 1, 1, 1, 1, 1},
    {2, 3, 4, 5, 6, 4, 3, 2},
}};

// The per-half-move records have entries up to this move number: the longest game a record holds.
constexpr int16_t MAX_HALF_MOVE_TABLE = 1000;

// Per half-move entries, indexed [moveNumber - 1][side], grown as the game is played: a short
// game costs a few rows, a long one has room. A row never written reads as empty.
template <typename T>
class PerHalfMove {
public:
    using Row = std::array<T, 2>;

    Row& operator[](size_t k) {
        if (k >= rows_.size()) [[unlikely]]
            Grow(k + 1);
        return rows_[k];
    }
    const Row& operator[](size_t k) const { return k < rows_.size() ? rows_[k] : EmptyRow(); }
    size_t size() const { return rows_.size(); }
    // Rows for a game of this many moves made at once, all empty, so its replay never grows them.
    void Reserve(size_t rows) {
        if (rows > rows_.size()) rows_.resize(rows);
    }
    typename std::vector<Row>::const_iterator begin() const { return rows_.begin(); }
    typename std::vector<Row>::const_iterator end() const { return rows_.end(); }

private:
    static const Row& EmptyRow() {
        static const Row empty{};
        return empty;
    }
    // Rows for most whole games at the first step, all made empty at once, so a game grows
    // its table once or twice and every other access is a bounds test and an index.
    [[gnu::noinline]] void Grow(size_t rows) {
        rows_.resize(std::max<size_t>({rows, 2 * rows_.size(), 64}));
    }
    std::vector<Row> rows_;
};

// What one half-move changed on the Board, done or undone.
struct BoardChange {
    Move move;                   // the piece's own move (undone: from its destination back)
    PieceCode captured = EMPTY;  // taken by it, or put back by the undo
    PieceCode promoted = EMPTY;  // a promotion's new piece, of the moved pawn's colour
    Square rookFrom, rookTo;     // the castling rook's move, when move.kind is castling
    Square enPassantPawn;        // where the pawn taken en passant stood
    std::array<Square, 4> squares{};  // every square whose content changed
    int16_t count = 0;

    void Add(Square s) {
        if (count < static_cast<int16_t>(squares.size())) squares[count++] = s;
    }
};

// Everything the position keeps of one half-move. The change and what stood on each of its
// squares before are written as the half-move is played, square by square, so taking it back
// restores exactly that Board, whatever the move text or the tags would suggest; the capture
// and tag entries are the ones the replay's rules read back, and they outlive a take-back
// differently (the capture entry is cleared, the tag stays).
struct HalfMoveRecord {
    BoardChange change;  // change.count 0: nothing to take back (never played, refused, taken back)
    // before[i]: what stood on change.squares[i] just before the half-move wrote it; a square
    // listed twice is put back last by its first entry, the one from before the half-move.
    std::array<PieceCode, 4> before{};
    int16_t capture = 0;  // the capture entry: the piece taken, or CAPTURE_CASTLING
    int16_t tag = 0;      // the tag entry: a promoted piece, a two-square advance's column, a mark
    int16_t refused = 0;  // 1 while the rules check's refusal of it stands

    bool Played() const { return change.count > 0; }
};

using HalfMoveRecords = PerHalfMove<HalfMoveRecord>;

// The position's data. Only the stepping (StepForward and the operations under it) writes it,
// through PositionState's owner; everyone else reads it through PositionState's accessors.
// Invariant: (halfMoveSide, moveNumber) runs (-1,1), (0,1), (1,1), (0,2), ...; the records are
// indexed [moveNumber - 1][side]. A game whose first half-move is Black's (startSide 1) runs
// (-1,1), (1,1), (0,2), ... and White's record of move 1 stays empty.
struct PositionData {
    Board board = initialPosition;
    int16_t halfMoveSide = -1;
    int16_t moveNumber = 1;
    int16_t startSide = WHITE_SIDE;  // whose half-move is the game's first
    int16_t gameEnded = 0;
    // The current half-move's squares, as decoded from its text.
    int16_t fromCol = 0, fromRow = 0;
    int16_t toCol = 4, toRow = 5;
    int16_t specialKind = KIND_ORDINARY;
    PieceCode movingPiece = EMPTY;
    // Our addition: 1 when the last decoded move text named two board squares; the rules
    // check refuses a half-move whose squares would otherwise be left from an earlier one.
    int16_t halfMoveDecoded = 1;
    HalfMoveRecords records;

    Square From() const { return {fromCol, fromRow}; }
    Square To() const { return {toCol, toRow}; }
    PieceCode At(Square s) const { return board[s.row][s.col]; }
    // Whether the records have an entry for the current half-move.
    bool HasHalfMoveEntry() const {
        return moveNumber >= 1 && moveNumber <= MAX_HALF_MOVE_TABLE && halfMoveSide >= 0 && halfMoveSide <= 1;
    }
    // The current half-move's record; only with HasHalfMoveEntry().
    HalfMoveRecord& Current() { return records[static_cast<size_t>(moveNumber - 1)][static_cast<size_t>(halfMoveSide)]; }
};

class PositionEditor;

// The engine's one position record, and its owner: the Board, the counters and a record per
// half-move change only through StepForward, StepBack, ReplayTo and the operations under them
// (play.h), and through the set-up and clear below. Readers get them by the names the
// replay's behaviour is described with.
class PositionState {
public:
    const Board& board() const { return f_.board; }
    int16_t halfMoveSide() const { return f_.halfMoveSide; }
    int16_t moveNumber() const { return f_.moveNumber; }
    int16_t startSide() const { return f_.startSide; }
    int16_t gameEnded() const { return f_.gameEnded; }
    int16_t fromCol() const { return f_.fromCol; }
    int16_t fromRow() const { return f_.fromRow; }
    int16_t toCol() const { return f_.toCol; }
    int16_t toRow() const { return f_.toRow; }
    int16_t specialKind() const { return f_.specialKind; }
    PieceCode movingPiece() const { return f_.movingPiece; }
    int16_t halfMoveDecoded() const { return f_.halfMoveDecoded; }

    // Half-move k (moveNumber - 1) of `side`: its record and the entries kept in it. A
    // half-move never reached reads as empty.
    const HalfMoveRecord& Record(int k, int side) const {
        return f_.records[static_cast<size_t>(k)][static_cast<size_t>(side)];
    }
    int16_t capturedPieces(int k, int side) const { return Record(k, side).capture; }
    int16_t halfMoveTags(int k, int side) const { return Record(k, side).tag; }
    int16_t refusedHalfMoves(int k, int side) const { return Record(k, side).refused; }
    // How many moves the records have rows for (rows past it read as empty).
    size_t RecordRows() const { return f_.records.size(); }
    // Whether the current half-move is one the rules check refused.
    bool CurrentRefused() const {
        return f_.HasHalfMoveEntry() && Record(f_.moveNumber - 1, f_.halfMoveSide).refused == 1;
    }

    Square From() const { return f_.From(); }
    Square To() const { return f_.To(); }
    PieceCode At(Square s) const { return f_.At(s); }
    // Whether the records have an entry for the current half-move.
    bool HasHalfMoveEntry() const { return f_.HasHalfMoveEntry(); }

    // The start of a game on this board, `startSide` to move: no half-move played, no records
    // (room made for `moves` moves of them).
    void SetUp(const Board& start, int16_t startSide, size_t moves = 0);
    // The start of a game the replay does not show (a PGN game of another variant): no
    // half-move played, and an empty Board.
    void Clear();

    // What is wrong with the record, empty when nothing is (in the way of Stockfish's
    // pos_is_ok): piece codes, counters in range, capture and tag entries, and the records
    // consistent with the Board and the counters. The tests and fuzzers ask after every step.
    std::string Invariant() const;

private:
    friend class PositionEditor;            // the stepping's write access
    friend struct PositionStateTestAccess;  // the tests' positions made to order
    PositionData f_;
};

// Puts the position back to the normal start.
inline void ResetPositionState(PositionState& position) { position.SetUp(initialPosition, WHITE_SIDE); }
// Puts the position back to the start of a game that begins on this board, `startSide` to move.
inline void ResetPositionState(PositionState& position, const Board& start, int16_t startSide) {
    position.SetUp(start, startSide);
}
inline void ClearPosition(PositionState& position) { position.Clear(); }

// The column or row each character names, -1 for none, so a half-move's squares are decoded
// with two loads each.
struct SquareNameTables {
    std::array<int8_t, 256> column{}, row{};
    constexpr SquareNameTables() {
        for (int i = 0; i < 256; ++i) {
            const auto c = static_cast<char>(i);
            File f{};
            Rank r{};
            // Files in either case: the upper-case letter moved to the lower-case range.
            const bool fileFound = FileFromLetter(static_cast<char>(AsciiUpper(c) - 'A' + 'a'), f);
            const bool rankFound = RankFromDigit(c, r);
            column[static_cast<size_t>(i)] = fileFound ? static_cast<int8_t>(Square::At(f, Rank::R1).col) : -1;
            row[static_cast<size_t>(i)] = rankFound ? static_cast<int8_t>(Square::At(File::A, r).row) : -1;
        }
    }
};
inline constexpr SquareNameTables SQUARE_NAMES;

// Board column and row of a square name, either case, on the Board as White sees it (files a
// to h give columns 0 to 7, ranks 8 to 1 rows 0 to 7); false when the letter or the digit names
// no file or rank. A character that matches nothing leaves its index as it was.
inline bool LookUpSquare(char file, char rank, int16_t& col, int16_t& row) {
    const int8_t c = SQUARE_NAMES.column[static_cast<unsigned char>(file)];
    const int8_t r = SQUARE_NAMES.row[static_cast<unsigned char>(rank)];
    if (c >= 0) col = c;
    if (r >= 0) row = r;
    return c >= 0 && r >= 0;
}

// A piece's FEN letter, upper case for White: "PRNBQK"; '?' for a code that names no piece.
char FenLetter(PieceCode code);
// The piece a FEN letter names, EMPTY for any other character.
PieceCode PieceFromFenLetter(char letter);

// The piece-placement field of a FEN for the Board, rank 8 first; '?' for a code that names
// no piece.
std::string PiecePlacement(const Board& board);

}  // namespace vx
