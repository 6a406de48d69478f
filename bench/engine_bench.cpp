// A whole forward replay of a 100-move game with the rules check: with the core alone (as
// the checker and go-to run it) and drawn on the headless display in mode 6.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chess/replay/play.h"
#include "platform/display/headless/headless_display.h"
#include "platform/console/keys.h"
#include "viewer/context.h"
#include "viewer/control/stepping.h"
#include "viewer/display/board.h"
#include "viewer/display/fonts.h"

namespace {

// The longest generated game in from-to form: its half-move texts and final placement.
struct SampleGame {
    std::vector<std::string> halfMoves;
    std::string placement;
};

SampleGame LongestGeneratedGame() {
    std::ifstream in(std::string(VX_SOURCE_DIR) + "/tests/data/generated/expected.txt");
    SampleGame best;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        SampleGame game;
        std::string id, features, text;
        int count = 0;
        fields >> id >> game.placement >> count >> features;
        while (fields >> text) game.halfMoves.push_back(text);
        if (game.halfMoves.size() > best.halfMoves.size() && game.halfMoves.size() <= 200) best = game;
    }
    return best;
}

void FillRecord(vx::GameRecord& game, const std::vector<std::string>& halfMoves) {
    for (size_t i = 0; i < halfMoves.size(); ++i) {
        const size_t move = i / 2;
        game.moveNumbers[move] = static_cast<int16_t>(move + 1);
        vx::MoveText& slot = i % 2 == 0 ? game.whiteMoves[move] : game.blackMoves[move];
        for (size_t k = 0; k < 5 && k < halfMoves[i].size(); ++k) slot[static_cast<int>(k)] = halfMoves[i][k];
    }
}

// Steps from the start to the end of the move list with the core alone; returns the refusals.
int ReplaySilent(vx::PositionState& p, const vx::GameRecord& game) {
    vx::ResetPositionState(p);
    int refused = 0;
    while (p.gameEnded() == 0)
        if (vx::StepForward(p, game).outcome == vx::StepOutcome::REFUSED) ++refused;
    return refused;
}

// The same through the Next Move command, drawing each step.
int ReplayDrawn(vx::ViewerContext& vx) {
    vx::ResetGame(vx);
    int refused = 0;
    while (vx.position.gameEnded() == 0) {
        vx::NextMove(vx);
        if (vx.position.CurrentRefused()) ++refused;
    }
    return refused;
}

bool Prepare(benchmark::State& state, vx::GameRecord& game, const SampleGame& sample) {
    if (sample.halfMoves.size() < 200) {
        state.SkipWithError("no 100-move generated game found");
        return false;
    }
    FillRecord(game, sample.halfMoves);
    vx::PositionState p;
    if (ReplaySilent(p, game) != 0) {
        state.SkipWithError("the sample game has refused half-moves");
        return false;
    }
    return true;
}

void BM_ReplaySilent(benchmark::State& state) {
    const SampleGame sample = LongestGeneratedGame();
    auto game = std::make_unique<vx::GameRecord>();
    auto position = std::make_unique<vx::PositionState>();
    if (!Prepare(state, *game, sample)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplaySilent(*position, *game));
        benchmark::ClobberMemory();
    }
    state.counters["halfMoves"] = static_cast<double>(sample.halfMoves.size());
}
BENCHMARK(BM_ReplaySilent);

void BM_ReplayDrawn(benchmark::State& state) {
    const SampleGame sample = LongestGeneratedGame();
    vx::HeadlessDisplay display(vx::HeadlessDisplay::Options{});
    vx::Graphics graphics(&display);
    if (!graphics.SetVideoMode(vx::MODE_CGA_HIRES)) {
        state.SkipWithError("no mode 6");
        return;
    }
    // The game has no refusal, so no box ever asks the headless display for a key.
    auto vx = std::make_unique<vx::ViewerContext>(graphics, display);
    graphics.GetVideoConfig(vx->display.screenWidth, vx->display.screenHeight);
    // The piece pictures and the font are beside the built programs.
    std::error_code error;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(VX_BIN_DIR, error);
    vx::LoadPieceImages(vx->display);
    std::filesystem::current_path(previous, error);
    graphics.SetFontDirectories({VX_BIN_DIR});
    try {
        vx::SelectFont(vx->graphics);
        graphics.GetFontInfo(vx->display.charWidth, vx->display.charHeight);
    } catch (const vx::ProgramExit&) {
        state.SkipWithError("no font");
        return;
    }
    if (!Prepare(state, vx->game, sample)) return;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplayDrawn(*vx));
        benchmark::ClobberMemory();
    }
    state.counters["halfMoves"] = static_cast<double>(sample.halfMoves.size());
}
BENCHMARK(BM_ReplayDrawn);

// The go-to way of replaying: counters, decoding, check, records and the Board, no end tests.
int ReplayBoardOnly(vx::PositionState& p, const vx::GameRecord& game, int halfMoves) {
    vx::ResetPositionState(p);
    int refused = 0;
    for (int i = 0; i < halfMoves; ++i) {
        vx::AdvanceHalfMove(p);
        if (!vx::PlayHalfMove(p, game).verdict.Played()) ++refused;
    }
    return refused;
}

void BM_ReplayBoardOnly(benchmark::State& state) {
    const SampleGame sample = LongestGeneratedGame();
    auto game = std::make_unique<vx::GameRecord>();
    auto position = std::make_unique<vx::PositionState>();
    if (!Prepare(state, *game, sample)) return;
    const int halfMoves = static_cast<int>(sample.halfMoves.size());
    if (ReplayBoardOnly(*position, *game, halfMoves) != 0) {
        state.SkipWithError("refusals in the board-only replay");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReplayBoardOnly(*position, *game, halfMoves));
        benchmark::ClobberMemory();
    }
    state.counters["halfMoves"] = halfMoves;
}
BENCHMARK(BM_ReplayBoardOnly);

// The rules check alone, on the position before a quiet knight move.
void BM_CheckMove(benchmark::State& state) {
    vx::GameRecord game;
    FillRecord(game, {"g1-f3"});
    vx::PositionState p;
    vx::ResetPositionState(p, game);
    vx::AdvanceHalfMove(p);
    vx::DecodeHalfMove(p, game);
    for (auto _ : state) benchmark::DoNotOptimize(vx::CheckMove(p));
}
BENCHMARK(BM_CheckMove);

}  // namespace
