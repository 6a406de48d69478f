// The position record's reset and the names of the squares.
#include "chess/position.h"

namespace vx {

namespace {

// Position of the character among the eight names, either case; -1 when it is none of them.
int16_t FindName(const char* names, char c) {
    const char wanted = AsciiUpper(c);
    for (int16_t i = 0; i < 8; ++i)
        if (AsciiUpper(names[i]) == wanted) return i;
    return -1;
}

}  // namespace

// Puts the position back to the start of the game: no half-move played, no records.
void ResetPositionState(PositionState& p) {
    p = PositionState{};
}

// Looks a square name up on the Board as White sees it; unmatched parts stay as they were.
bool LookUpSquare(char file, char rank, int16_t& col, int16_t& row) {
    const int16_t c = FindName("abcdefgh", file);
    const int16_t r = FindName("87654321", rank);
    if (c >= 0) col = c;
    if (r >= 0) row = r;
    return c >= 0 && r >= 0;
}

}  // namespace vx
