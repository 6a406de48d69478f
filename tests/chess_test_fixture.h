#pragma once
// A game record and a position, nothing else, and helpers to set up positions by their
// piece placement.
#include <string>
#include <vector>

#include "chess/replay/play.h"
#include "tests/gamefile_fen.h"

namespace vx::test {

// Board from the piece-placement field of FEN (rank 8 first), in the normal view.
inline Board BoardFromPlacement(const std::string& placement) { return BoardFromFen(placement); }

inline void SetText(MoveText& slot, const std::string& text) {
    slot.Clear();
    for (size_t i = 0; i < text.size() && i < 5; ++i) slot[static_cast<int>(i)] = text[i];
}

struct ChessFixture {
    GameRecord game;
    PositionState position;

    // Moves given White, Black, White, ...; the move list ends after the last one.
    void SetMoves(const std::vector<std::string>& halfMoves) {
        for (size_t i = 0; i < halfMoves.size(); ++i) {
            const size_t move = i / 2;
            game.moveNumbers[move] = static_cast<int16_t>(move + 1);
            SetText(i % 2 == 0 ? game.whiteMoves[move] : game.blackMoves[move], halfMoves[i]);
        }
    }

    // Each step leaves a sound position record.
    StepReport Forward() {
        const StepReport report = StepForward(position, game);
        EXPECT_EQ(position.Invariant(), "");
        return report;
    }
    StepReport Back() {
        const StepReport report = StepBack(position, game);
        EXPECT_EQ(position.Invariant(), "");
        return report;
    }

    // Piece placement of the Board, rank 8 first.
    std::string NormalPlacement() const { return PiecePlacement(position.board()); }

    // The code on a named square.
    PieceCode At(const char* square) const {
        int16_t col = -1, row = -1;
        if (!LookUpSquare(square[0], square[1], col, row)) return -1;
        return position.board()[row][col];
    }
};

}  // namespace vx::test
