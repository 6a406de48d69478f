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

}  // namespace vx
