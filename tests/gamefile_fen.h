#pragma once
// Boards and positions written as FEN, read by the core's own reader; a text the reader
// refuses fails the test that gave it.
#include <gtest/gtest.h>

#include <string>

#include "chess/rules/fen.h"

namespace vx::test {

// Row 0 is rank 8, column 0 file a, as the conversion's working board is laid out.
inline Board BoardFromFen(const std::string& placement) {
    Board board{};
    const FenError error = ReadPlacement(placement, board);
    if (error) ADD_FAILURE() << "\"" << placement << "\": " << error.Message();
    return board;
}

// A whole position of the full rules.
inline ChessPosition PositionFromFen(const std::string& fen) {
    ChessPosition position;
    const FenError error = ReadFen(fen, position);
    if (error) ADD_FAILURE() << "\"" << fen << "\": " << error.Message();
    return position;
}

}  // namespace vx::test
