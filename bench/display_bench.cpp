// Drawing the whole viewer screen on the headless display, and what a terminal is sent for a step.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <utility>

#include "platform/gfx/graphics.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/terminal/terminal_render.h"
#include "platform/display/terminal/terminal_text.h"
#include "viewer/context.h"
#include "viewer/display/board.h"
#include "viewer/display/panels.h"

namespace {

struct Screen {
    vx::HeadlessDisplay display{vx::HeadlessDisplay::Options{}};
    vx::Graphics graphics{&display};
    std::unique_ptr<vx::ViewerContext> vx;

    Screen() {
        graphics.SetVideoMode(vx::MODE_CGA_HIRES);
        vx = std::make_unique<vx::ViewerContext>(graphics, display);
        graphics.GetVideoConfig(vx->display.screenWidth, vx->display.screenHeight);
        graphics.SetFontDirectories({VX_BIN_DIR});
        if (graphics.RegisterFonts("*.FON") > 0 && graphics.SetFont("t'courier'h3w2b") == 0)
            graphics.GetFontInfo(vx->display.charWidth, vx->display.charHeight);
        vx::LoadPieceImages(vx->display);
        // Three comment lines at the start, so the comment area has text to write.
        for (int i = 0; i < 3; ++i) {
            vx::CommentLine line;
            std::memcpy(line.text, " A comment line of the kind games carry before the first move", 61);
            vx->game.commentLines.push_back(line);
        }
        vx->game.commentIndex[0].hasComment[0] = 1;
        vx->game.commentIndex[0].lineCount[0] = 3;
    }
};

void BM_RedrawScreen(benchmark::State& state) {
    Screen s;
    for (auto _ : state) {
        vx::RedrawScreen(s.vx->displayView(), s.vx->position, s.vx->game);
        benchmark::DoNotOptimize(s.graphics.Screen().pixels.data());
    }
}
BENCHMARK(BM_RedrawScreen)->Unit(benchmark::kMicrosecond);

void BM_ReverseBoard(benchmark::State& state) {
    Screen s;
    vx::RedrawScreen(s.vx->displayView(), s.vx->position, s.vx->game);
    for (auto _ : state) {
        vx::ReverseBoard(s.vx->displayView(), s.vx->position);
        benchmark::DoNotOptimize(s.graphics.Screen().pixels.data());
    }
}
BENCHMARK(BM_ReverseBoard)->Unit(benchmark::kMicrosecond);

// One half-move's redraw: the from-square emptied and the piece drawn on the to-square.
void BM_RedrawChangedSquares(benchmark::State& state) {
    Screen s;
    vx::RedrawScreen(s.vx->displayView(), s.vx->position, s.vx->game);
    // The start and the position after e2-e4, drawn in turn.
    vx::Board board = s.vx->position.board();
    std::swap(board[6][4], board[4][4]);
    vx::PositionState moved;
    moved.SetUp(board, vx::BLACK_SIDE);
    vx::BoardChange change;
    change.Add({4, 6});
    change.Add({4, 4});
    bool after = false;
    for (auto _ : state) {
        after = !after;
        vx::RedrawChangedSquares(s.vx->displayView(), after ? moved : s.vx->position, change);
    }
}
BENCHMARK(BM_RedrawChangedSquares)->Unit(benchmark::kMicrosecond);

// The screen before and after the first half-move: pawn e2-e4 and its move panel line.
struct Step {
    Screen s;
    vx::Framebuffer before, after;
    vx::TextShadow shadowBefore, shadowAfter;
    vx::TextBoard boardBefore, boardAfter;
    Step() {
        vx::RedrawScreen(s.vx->displayView(), s.vx->position, s.vx->game);
        before = s.graphics.Screen();
        shadowBefore = s.graphics.Shadow();
        boardBefore = s.vx->display.textBoard;
        // The pawn moved on the Board, and the two squares redrawn as a step redraws them.
        vx::Board board = s.vx->position.board();
        board[4][4] = board[6][4];
        board[6][4] = vx::EMPTY;
        s.vx->position.SetUp(board, vx::BLACK_SIDE);
        vx::BoardChange change;
        change.Add({4, 6});
        change.Add({4, 4});
        vx::RedrawChangedSquares(s.vx->displayView(), s.vx->position, change);
        vx::DrawPanelLine(s.vx->displayView(), s.vx->game, 0, 0, vx::WHITE_HALF_ONLY);
        after = s.graphics.Screen();
        shadowAfter = s.graphics.Shadow();
        boardAfter = s.vx->display.textBoard;
    }
};

// Text at 80 x 24: the cells laid out again and the changed ones sent.
void BM_TextStep(benchmark::State& state) {
    Step step;
    const vx::TextLayout layout = vx::LayOutText(80, 24);
    const vx::TextStyle style;
    const vx::TextScreen shown = vx::RenderText(step.shadowBefore, step.boardBefore, layout, style);
    size_t bytes = 0;
    for (auto _ : state) {
        const vx::TextScreen next = vx::RenderText(step.shadowAfter, step.boardAfter, layout, style);
        const std::string out = vx::TextUpdate(shown, next, style);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TextStep)->Unit(benchmark::kMicrosecond);

// Kitty: the changed bands of the framebuffer at its own size.
void BM_KittyStep(benchmark::State& state) {
    Step step;
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string out = vx::KittyScreenUpdate(step.before, step.after, 100);
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_KittyStep)->Unit(benchmark::kMicrosecond);

}  // namespace
