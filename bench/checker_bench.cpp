// The checker's work over 1,000 games, per game: as one PGN file, and as 1,000 game text
// files of the same games (imported as vxpgn does). Each game is read from disk, loaded,
// stepped to its end and reported as vxcheck reports it.
//   vx_bench --benchmark_filter=Check --benchmark_repetitions=10
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chess/pgn/game_text.h"
#include "chess/pgn/pgn_file.h"
#include "chess/pgn/pgn_record.h"
#include "chess/replay/play.h"
#include "chess/replay/reader.h"

namespace {

namespace fs = std::filesystem;

// Times one checking pass over the same games stored two ways, as a single PGN file and as
// separate game text files. Both benchmarks share a data set that is built on first use, before
// timing starts, and removed at program exit. Each loads a game into a reused record and hands it
// to the same stepping routine, which gathers report text in a buffer. A count check after the
// loop flags a run that covered too few games.
constexpr int GAMES = 1000;

double Min(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Max(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

// The 1,000-game PGN and the same games as N.GAM files, made once in a scratch directory.
struct CheckerData {
    fs::path dir, pgn;
    std::vector<std::string> gameFiles;

    CheckerData() {
        // The process id keeps two runs at the same time out of each other's directory, which the
        // destructor deletes whole.
        dir = fs::temp_directory_path() / ("vx-checker-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/data/pgn/games.pgn", std::ios::binary);
        vx::PgnFile source;
        source.SetBytes(std::string((std::istreambuf_iterator<char>(in)), {}));
        const int have = source.GameCount();
        pgn = dir / "games.pgn";
        std::ofstream out(pgn, std::ios::binary);
        vx::GameRecord record;
        vx::PgnLoadResult result;
        for (int n = 0; n < GAMES && have > 0; ++n) {
            // Game numbers start at 1 and the source wraps round: with 300 games, n = 299 gives
            // game 300 and n = 300 gives game 1 again.
            out << source.GameText(n % have + 1) << "\n\n";
            vx::LoadPgnGame(source, n % have + 1, record, result, vx::GAME_TEXT_MAX_MOVES);
            std::string text, error;
            // A game that can't be written as text stays in the PGN but gets no file, so gameFiles
            // can end up shorter than GAMES.
            if (!vx::WriteGameText(record, result.moves, vx::HeadersFromTags(result.tags), text, error)) continue;
            const fs::path file = dir / (std::to_string(n + 1) + ".GAM");
            std::ofstream(file, std::ios::binary) << text;
            gameFiles.push_back(file.string());
        }
    }
    ~CheckerData() {
        // The error_code overload keeps a failed delete from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(dir, error);
    }
};

const CheckerData& Data() {
    static const CheckerData data;
    return data;
}

// What vxcheck writes for one loaded game, into a buffer the caller empties now and then.
void CheckLoadedGame(const vx::GameRecord& game, std::string& out) {
    vx::PositionState p;
    for (;;) {
        const vx::StepReport step = vx::StepForward(p, game);
        // These two outcomes leave before anything is written; a result word is written first and
        // then ends the loop without a verdict.
        if (step.outcome == vx::StepOutcome::NOTHING || step.outcome == vx::StepOutcome::END_OF_LIST) break;
        out += std::to_string(p.moveNumber());
        out += p.halfMoveSide() == 0 ? 'w' : 'b';
        out.append(vx::CurrentMoveText(p, game).c_str(), 5);
        if (step.outcome == vx::StepOutcome::RESULT_WORD) break;
        out += step.outcome == vx::StepOutcome::REFUSED ? ": refused\n" : ": played\n";
    }
    for (const auto& row : p.board()) out.append(reinterpret_cast<const char*>(row.data()), row.size());
    // Tested once per game, so the buffer can pass the limit by one report but doesn't grow with
    // the number of games.
    if (out.size() > 65536) out.clear();
}

void PerGame(benchmark::State& state, size_t games) {
    // An inverted rate is elapsed seconds divided by games: ten iterations of 1,000 games in 2 s
    // give 2 / 10,000 = 0.0002 s a game.
    state.counters["per_game"] = benchmark::Counter(static_cast<double>(state.iterations() * games),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CheckPgnFile1000Games(benchmark::State& state) {
    const CheckerData& data = Data();
    vx::GameRecord record;
    vx::PgnLoadResult result;
    std::string out;
    int games = 0;
    for (auto _ : state) {
        vx::PgnFile file;
        std::string error;
        if (!file.Open(data.pgn.string(), error)) state.SkipWithError(error.c_str());
        // Reset on each pass, so the check after the loop sees the last pass's count and not a
        // sum.
        games = 0;
        for (int n = 1; vx::LoadPgnGame(file, n, record, result); ++n, ++games) CheckLoadedGame(record, out);
    }
    if (games != GAMES) state.SkipWithError("games missing");
    PerGame(state, GAMES);
}
BENCHMARK(BM_CheckPgnFile1000Games)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

void BM_CheckGameTextFiles1000Games(benchmark::State& state) {
    const CheckerData& data = Data();
    vx::GameRecord record;
    std::string out;
    for (auto _ : state) {
        for (const std::string& name : data.gameFiles) {
            vx::LoadGame(record, name);
            CheckLoadedGame(record, out);
        }
    }
    if (data.gameFiles.size() != GAMES) state.SkipWithError("games missing");
    PerGame(state, data.gameFiles.size());
}
BENCHMARK(BM_CheckGameTextFiles1000Games)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", Min)->ComputeStatistics("max", Max);

}  // namespace
