// The game's outcome under the full rules: mate, stalemate, dead material, the fifty-move
// and repetition rules, and which of them wins when two hold.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "chess/rules/outcome.h"
#include "chess/rules/san.h"
#include "tests/gamefile_fen.h"

namespace vx {
namespace {

TEST(Outcome, OfOnePosition) {
    struct Case {
        const char* fen;
        Outcome outcome;
        const char* result;
    };
    const Case cases[] = {
        {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", Outcome::ONGOING, "*"},
        {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", Outcome::CHECKMATE, "0-1"},  // fool's mate
        {"6k1/5ppp/8/8/8/8/8/R5K1 b - - 0 1", Outcome::ONGOING, "*"},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", Outcome::CHECKMATE, "1-0"},  // back rank
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", Outcome::STALEMATE, "1/2-1/2"},
        {"k7/P7/K7/8/8/8/8/8 b - - 0 1", Outcome::STALEMATE, "1/2-1/2"},
        {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", Outcome::INSUFFICIENT_MATERIAL, "1/2-1/2"},
        {"4k3/8/8/8/8/8/8/4KN2 w - - 0 1", Outcome::INSUFFICIENT_MATERIAL, "1/2-1/2"},
        {"4kb2/8/8/8/8/8/8/4K3 b - - 0 1", Outcome::INSUFFICIENT_MATERIAL, "1/2-1/2"},
        {"4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1", Outcome::INSUFFICIENT_MATERIAL, "1/2-1/2"},  // both on dark
        {"4k1b1/8/8/8/8/8/8/2B1K3 w - - 0 1", Outcome::ONGOING, "*"},                    // opposite colours
        {"4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", Outcome::ONGOING, "*"},                      // two knights
        {"4kn2/8/8/8/8/8/8/4KB2 w - - 0 1", Outcome::ONGOING, "*"},
        {"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", Outcome::ONGOING, "*"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", Outcome::ONGOING, "*"},
        {"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", Outcome::FIFTY_MOVES, "1/2-1/2"},
        {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 100 80", Outcome::CHECKMATE, "1-0"},  // mate wins over the clock
        {"7k/5Q2/6K1/8/8/8/8/8 b - - 120 90", Outcome::STALEMATE, "1/2-1/2"},
        {"k7/8/1K6/8/8/8/8/8 w - - 150 90", Outcome::INSUFFICIENT_MATERIAL, "1/2-1/2"},
    };
    for (const Case& c : cases) {
        const ChessPosition position = test::PositionFromFen(c.fen);
        const Outcome outcome = OutcomeOf(position);
        EXPECT_EQ(outcome, c.outcome) << c.fen << ": " << OutcomeText(outcome);
        EXPECT_STREQ(OutcomeResult(outcome, position), c.result) << c.fen;
    }
}

// The positions a line of SAN moves reaches from a FEN, the start included.
std::vector<ChessPosition> Play(const char* fen, const char* moves) {
    std::vector<ChessPosition> positions{test::PositionFromFen(fen)};
    std::istringstream in(moves);
    std::string san;
    while (in >> san) {
        Move move;
        EXPECT_EQ(ResolveSan(positions.back(), san, move), SanOutcome::RESOLVED) << san;
        ChessPosition after = positions.back();
        MakeMove(after, move);
        positions.push_back(after);
    }
    return positions;
}

Outcome OutcomeAtEnd(const std::vector<ChessPosition>& positions) {
    return OutcomeOf(positions.back(), std::span(positions).first(positions.size() - 1));
}

TEST(Outcome, ThreefoldRepetition) {
    const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
    struct Case {
        const char* fen;
        const char* moves;
        Outcome outcome;
    };
    const Case cases[] = {
        {START, "Nf3 Nf6 Ng1 Ng8", Outcome::ONGOING},                  // the second time
        {START, "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1 Ng8", Outcome::THREEFOLD_REPETITION},
        {START, "Nf3 Nf6 Ng1 Ng8 Nf3 Nf6 Ng1", Outcome::ONGOING},  // Black to move: another position
        // The rook's moves lose the right to castle on that wing: the start never comes back.
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rb1 Rb8 Ra1 Ra8 Rb1 Rb8 Ra1 Ra8", Outcome::ONGOING},
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "Rb1 Rb8 Ra1 Ra8 Rb1 Rb8 Ra1 Ra8 Rb1 Rb8 Ra1 Ra8",
         Outcome::THREEFOLD_REPETITION},
        // After 1. e4 no black pawn can take en passant: the en passant square does not count.
        {START, "e4 Nf6 Nf3 Ng8 Ng1 Nf6 Nf3 Ng8 Ng1", Outcome::THREEFOLD_REPETITION},
        // After ...e5 the pawn on d5 could take en passant: that first position is another one.
        {"4k3/4p3/8/3P4/8/8/8/4K3 b - - 0 1", "e5 Kd2 Ke7 Ke1 Ke8 Kd2 Ke7 Ke1 Ke8", Outcome::ONGOING},
        {"4k3/8/8/3P4/8/8/8/4K3 b - - 0 1", "Kd7 Kd2 Ke8 Ke1 Kd7 Kd2 Ke8 Ke1", Outcome::THREEFOLD_REPETITION},
    };
    for (const Case& c : cases) {
        const auto positions = Play(c.fen, c.moves);
        EXPECT_EQ(OutcomeAtEnd(positions), c.outcome) << c.fen << " then " << c.moves;
    }
}

TEST(Outcome, TheClockCountsHalfMovesSinceACaptureOrAPawnMove) {
    const auto positions = Play("4k3/8/8/8/8/8/4P3/R3K3 w - - 98 60", "Ra2 Kd8 Ra1 Ke8 e4 Kd8");
    const std::vector<int> clocks = {98, 99, 100, 101, 102, 0, 1};
    ASSERT_EQ(positions.size(), clocks.size());
    for (size_t i = 0; i < clocks.size(); ++i) EXPECT_EQ(positions[i].halfMoveClock, clocks[i]) << i;
    EXPECT_EQ(OutcomeOf(positions[2]), Outcome::FIFTY_MOVES);
    EXPECT_EQ(OutcomeOf(positions.back()), Outcome::ONGOING);
    EXPECT_EQ(positions.back().fullMoveNumber, 63);
}

}  // namespace
}  // namespace vx
