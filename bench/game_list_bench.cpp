// The game list's first page on a file of 100,000 games: opening the file and reading the
// index only as far as the page, with each game's tags.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "chess/pgn/pgn_file.h"
#include "viewer/control/game_list.h"

namespace {

const std::string& HundredThousandGames() {
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("vx-game-list-bench-" + std::to_string(::getpid()) + ".pgn"))
                                     .string();
        std::ofstream out(file);
        for (int n = 1; n <= 100000; ++n)
            out << "[Event \"Club\"]\n[Date \"2026.01.02\"]\n[White \"White " << n << "\"]\n[Black \"Black " << n
                << "\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 1-0\n\n";
        std::atexit([] { std::filesystem::remove(path); });
        return file;
    }();
    return path;
}

void BM_GameListFirstPageOf100000Games(benchmark::State& state) {
    const std::string& path = HundredThousandGames();
    for (auto _ : state) {
        vx::PgnFile file;
        std::string error;
        if (!file.Open(path, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(vx::GameListPage(file, 1, 1));
    }
}
BENCHMARK(BM_GameListFirstPageOf100000Games)->Unit(benchmark::kMillisecond);

}  // namespace
