// The position record's reset and the names of the squares.
#include "chess/position.h"

namespace vx {


// Puts the position back to the start of the game: no half-move played, no records.
void ResetPositionState(PositionState& p) {
    p = PositionState{};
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
