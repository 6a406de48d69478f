// The move generator against the published perft counts of the six standard test positions.
#include <gtest/gtest.h>

#include "chess/rules/perft.h"
#include "tests/gamefile_fen.h"

namespace vx {
namespace {

// The sanitized Debug build runs many times slower: there the shallower depths, which still
// reach castling, en passant, promotion and the pins of each position.
#ifdef VX_PERFT_SHALLOW
constexpr int DEPTH_CUT = 1;
#else
constexpr int DEPTH_CUT = 0;
#endif

struct PerftCase {
    const char* name;
    const char* fen;
    std::vector<uint64_t> nodes;  // depth 1, 2, ...
};

const PerftCase CASES[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {20, 400, 8902, 197281, 4865609}},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", {48, 2039, 97862, 4085603}},
    {"position 3", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", {14, 191, 2812, 43238, 674624}},
    {"position 4", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", {6, 264, 9467, 422333}},
    {"position 4 mirrored", "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1", {6, 264, 9467, 422333}},
    {"position 5", "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", {44, 1486, 62379, 2103487}},
    {"position 6", "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
     {46, 2079, 89890, 3894594}},
};

TEST(Perft, CountsThePublishedNumbers) {
    for (const PerftCase& c : CASES) {
        const ChessPosition position = test::PositionFromFen(c.fen);
        const int deepest = std::max(1, static_cast<int>(c.nodes.size()) - DEPTH_CUT);
        for (int depth = 1; depth <= deepest; ++depth)
            EXPECT_EQ(Perft(position, depth), c.nodes[depth - 1]) << c.name << " at depth " << depth;
    }
}

}  // namespace
}  // namespace vx
