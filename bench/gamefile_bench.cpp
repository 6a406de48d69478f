// Loading a full game: 100 moves in short notation, read from the file and converted.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "chess/replay/reader.h"

namespace {

// A generated game of 100 full moves, with captures, promotions and hinted moves.
const std::string kShortGame = std::string(VX_SOURCE_DIR) + "/tests/data/generated/001-short.GAM";
const std::string kFromToGame = std::string(VX_SOURCE_DIR) + "/tests/data/generated/001-fromto.GAM";

void BM_LoadGameShortNotation(benchmark::State& state) {
    vx::GameRecord game;
    for (auto _ : state) {
        if (vx::LoadGame(game, kShortGame) != 0) state.SkipWithError("game file missing");
        benchmark::DoNotOptimize(game.whiteMoves[99]);
    }
}
BENCHMARK(BM_LoadGameShortNotation)->Unit(benchmark::kMicrosecond);

void BM_LoadGameFromToForm(benchmark::State& state) {
    vx::GameRecord game;
    for (auto _ : state) {
        if (vx::LoadGame(game, kFromToGame) != 0) state.SkipWithError("game file missing");
        benchmark::DoNotOptimize(game.whiteMoves[99]);
    }
}
BENCHMARK(BM_LoadGameFromToForm)->Unit(benchmark::kMicrosecond);

// The same game from memory: the reading and conversion without the file system.
void BM_LoadGameFromBytesShortNotation(benchmark::State& state) {
    std::ifstream in(kShortGame, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    vx::GameRecord game;
    for (auto _ : state) {
        vx::LoadGameFromBytes(game, bytes);
        benchmark::DoNotOptimize(game.whiteMoves[99]);
    }
}
BENCHMARK(BM_LoadGameFromBytesShortNotation)->Unit(benchmark::kMicrosecond);

}  // namespace
