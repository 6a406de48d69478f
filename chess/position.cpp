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
    const int c = AsciiUpper(file) - 'A';
    const int r = '8' - rank;
    const bool fileFound = c >= 0 && c < 8, rankFound = r >= 0 && r < 8;
    if (fileFound) col = static_cast<int16_t>(c);
    if (rankFound) row = static_cast<int16_t>(r);
    return fileFound && rankFound;
}

namespace {

char FenLetter(PieceCode code) {
    static const char white[] = " PRNBQK";
    if (code >= 1 && code <= 6) return white[code];
    if (code >= 11 && code <= 16) return static_cast<char>(white[code - 10] - 'A' + 'a');
    return '?';
}

}  // namespace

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
