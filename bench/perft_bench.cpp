// Move generation speed as perft nodes a second, over the start position and Kiwipete.
#include <benchmark/benchmark.h>

#include "chess/rules/fen.h"
#include "chess/rules/perft.h"

namespace {

// Times full move-tree counts from a FEN position to a fixed depth, with one timing body shared by
// the registered positions and the speed reported as nodes per second.
void BenchPerft(benchmark::State& state, const char* fen, int depth) {
    vx::ChessPosition position;
    // A true result from ReadFen means failure, so nothing is timed.
    if (vx::ReadFen(fen, position)) {
        state.SkipWithError("the position does not read");
        return;
    }
    uint64_t nodes = 0;
    for (auto _ : state) {
        nodes += vx::Perft(position, depth);
        benchmark::ClobberMemory();
    }
    // The sum covers all iterations, so it is divided by the whole timed run.
    state.counters["nodes/s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}

BENCHMARK_CAPTURE(BenchPerft, StartDepth4, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BenchPerft, KiwipeteDepth3,
                  "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
