// PGN: reading and resolving games one at a time, and opening the first game of a huge file.
//   vx_bench --benchmark_filter=Pgn --benchmark_repetitions=10
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"

namespace {

const std::string kGames = std::string(VX_SOURCE_DIR) + "/tests/data/pgn/games.pgn";

// The generated games repeated until the text holds `count` games.
std::string ManyGames(int count) {
    std::ifstream in(kGames, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    vx::PgnFile file;
    file.SetBytes(all);
    const int have = file.GameCount();
    std::string out;
    for (int n = 0; n < count && have > 0; ++n) {
        out += file.GameText(n % have + 1);
        if (out.back() != '\n') out += '\n';
        out += '\n';
    }
    return out;
}

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// One game of a 1,000-game PGN per iteration: parse, resolve every move, fill the record.
void BM_PgnReadAndResolveOneGame(benchmark::State& state) {
    vx::PgnFile file;
    file.SetBytes(ManyGames(1000));
    if (file.GameCount() != 1000) state.SkipWithError("generated games missing");
    vx::GameRecord record;
    vx::PgnLoadResult result;
    int n = 0;
    for (auto _ : state) {
        vx::LoadPgnGame(file, n % 1000 + 1, record, result);
        benchmark::DoNotOptimize(record.whiteMoves[0]);
        ++n;
    }
}
BENCHMARK(BM_PgnReadAndResolveOneGame)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

// The same with the variations kept and written for the comment area, as the viewer reads a game.
void BM_PgnReadOneGameWithVariations(benchmark::State& state) {
    vx::PgnFile file;
    file.SetBytes(ManyGames(1000));
    if (file.GameCount() != 1000) state.SkipWithError("generated games missing");
    vx::GameRecord record;
    vx::PgnLoadResult result;
    vx::PgnGame game;
    int n = 0;
    for (auto _ : state) {
        vx::LoadPgnGameWithVariations(file, n % 1000 + 1, record, result, game);
        benchmark::DoNotOptimize(record.whiteMoves[0]);
        ++n;
    }
}
BENCHMARK(BM_PgnReadOneGameWithVariations)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

// What Alt+V costs before the replay: the line of each variation of the generated games made
// and its record filled, one variation per iteration.
void BM_PgnVariationLine(benchmark::State& state) {
    vx::PgnFile file;
    file.SetBytes(ManyGames(1000));
    struct Branch {
        vx::PgnGame game;
        size_t ply;
    };
    std::vector<Branch> branches;
    vx::GameRecord record;
    vx::PgnLoadResult result;
    for (int n = 1; n <= 200 && file.HasGame(n); ++n) {
        vx::PgnGame game;
        vx::LoadPgnGameWithVariations(file, n, record, result, game);
        for (size_t ply = 0; ply < game.moves.size(); ++ply)
            if (!game.moves[ply].variations.empty()) branches.push_back({game, ply});
    }
    if (branches.empty()) state.SkipWithError("no variations in the generated games");
    size_t i = 0;
    for (auto _ : state) {
        const Branch& b = branches[i++ % branches.size()];
        const vx::PgnGame line = vx::VariationLine(b.game, b.ply, 0);
        vx::FillGameRecord(line, record, result, vx::MAX_RECORD_MOVES, vx::PgnShownComments::WITH_VARIATIONS);
        benchmark::DoNotOptimize(record.whiteMoves[0]);
    }
}
BENCHMARK(BM_PgnVariationLine)->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

// The whole 1,000-game file: index and every game, from the bytes.
void BM_PgnReadAndResolve1000Games(benchmark::State& state) {
    const std::string bytes = ManyGames(1000);
    vx::GameRecord record;
    vx::PgnLoadResult result;
    for (auto _ : state) {
        vx::PgnFile file;
        file.SetBytes(bytes);
        for (int n = 1; vx::LoadPgnGame(file, n, record, result); ++n) benchmark::DoNotOptimize(record.whiteMoves[0]);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PgnReadAndResolve1000Games)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

// Opening a 100,000-game file from disk and loading its first game, as the viewer starts.
void BM_PgnOpenFirstGameOf100000(benchmark::State& state) {
    const auto path = std::filesystem::temp_directory_path() / "vx_bench_100000.pgn";
    {
        const std::string many = ManyGames(1000);
        std::ofstream out(path, std::ios::binary);
        for (int i = 0; i < 100; ++i) out << many;
    }
    vx::GameRecord record;
    vx::PgnLoadResult result;
    for (auto _ : state) {
        vx::PgnFile file;
        std::string error;
        if (!file.Open(path.string(), error) || !vx::LoadPgnGame(file, 1, record, result)) {
            state.SkipWithError("can't open the generated file");
            break;
        }
        benchmark::DoNotOptimize(record.whiteMoves[0]);
    }
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(BM_PgnOpenFirstGameOf100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

// Counting the games of the 100,000-game file: the whole index pass, for the viewer's last game.
void BM_PgnCountGamesOf100000(benchmark::State& state) {
    const std::string many = ManyGames(1000);
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += many;
    for (auto _ : state) {
        vx::PgnFile file;
        file.SetBytes(bytes);
        if (file.GameCount() != 100000) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_PgnCountGamesOf100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The viewer opening the last game of a 100,000-game file on disk, beside the yardstick:
// reading the same file once in 64 KB pieces, as cat does.
std::filesystem::path LastGameFile() {
    const auto path = std::filesystem::temp_directory_path() /
                      ("vx_bench_last_" + std::to_string(::getpid()) + ".pgn");
    const std::string many = ManyGames(1000);
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 100; ++i) out << many;
    return path;
}

void BM_PgnOpenLastGameOf100000(benchmark::State& state) {
    const auto path = LastGameFile();
    vx::GameRecord record;
    vx::PgnLoadResult result;
    for (auto _ : state) {
        vx::PgnFile file;
        std::string error;
        if (!file.Open(path.string(), error) || !vx::LoadPgnGame(file, 100000, record, result)) {
            state.SkipWithError("no game 100000");
            break;
        }
        benchmark::DoNotOptimize(record.whiteMoves[0]);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_PgnOpenLastGameOf100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

void BM_ReadFileOnceLikeCat100000(benchmark::State& state) {
    const auto path = LastGameFile();
    std::vector<char> buffer(1 << 16);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        size_t total = 0;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<size_t>(n);
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadFileOnceLikeCat100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

}  // namespace
