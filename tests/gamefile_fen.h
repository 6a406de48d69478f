#pragma once
// Boards written as the piece-placement field of a FEN, for conversion tests.
#include <string>

#include "chess/position.h"

namespace vx::test {

inline PieceCode PieceFromLetter(char c) {
    const std::string letters = "PRNBQK";
    const bool black = c >= 'a' && c <= 'z';
    auto at = letters.find(black ? static_cast<char>(c - 'a' + 'A') : c);
    if (at == std::string::npos) return -1;
    return static_cast<PieceCode>(at + 1 + (black ? BLACK_OFFSET : 0));
}

// Row 0 is rank 8, column 0 file a, as the conversion's working board is laid out.
inline Board BoardFromFen(const std::string& placement) {
    Board board{};
    int row = 0, column = 0;
    for (char c : placement) {
        if (c == '/') {
            ++row;
            column = 0;
        } else if (c >= '1' && c <= '8') {
            column += c - '0';
        } else if (row < 8 && column < 8) {
            board[row][column++] = PieceFromLetter(c);
        }
    }
    return board;
}

}  // namespace vx::test
