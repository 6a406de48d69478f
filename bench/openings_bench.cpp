// Looking a position up in the opening table: its key made and found, as each step of the
// player's view does; and naming a whole 20-move game, deepest position first.
#include <benchmark/benchmark.h>

#include <sstream>

#include "chess/rules/openings.h"
#include "chess/rules/san.h"

namespace {

std::vector<vx::ChessPosition> Positions(const std::string& moves) {
    std::vector<vx::ChessPosition> positions(1);
    std::istringstream words(moves);
    std::string word;
    while (words >> word) {
        vx::Move move;
        vx::ChessPosition next = positions.back();
        if (vx::ResolveSan(next, word, move) != vx::SanOutcome::RESOLVED) break;
        vx::MakeMove(next, move);
        positions.push_back(next);
    }
    return positions;
}

const std::vector<vx::ChessPosition>& Game() {
    static const std::vector<vx::ChessPosition> game = Positions(
        "e4 e5 Nf3 Nc6 Bb5 a6 Ba4 Nf6 O-O Be7 Re1 b5 Bb3 d6 c3 O-O h3 Nb8 d4 Nbd7 "
        "Nbd2 Bb7 Bc2 Re8 Nf1 Bf8 Ng3 g6 a4 c5 d5 c4 Bg5 h6 Be3 Nc5 Qd2 h5 Bg5 Be7");
    return game;
}

void BM_FindOpening(benchmark::State& state) {
    const auto& game = Game();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vx::FindOpening(game[i]));
        i = (i + 1) % game.size();
    }
}
BENCHMARK(BM_FindOpening)->Unit(benchmark::kMicrosecond);

void BM_DeepestOpeningOfAGame(benchmark::State& state) {
    const auto& game = Game();
    for (auto _ : state) benchmark::DoNotOptimize(vx::DeepestOpening(game));
}
BENCHMARK(BM_DeepestOpeningOfAGame)->Unit(benchmark::kMicrosecond);

}  // namespace
