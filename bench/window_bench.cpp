// What a window step and a headless start cost in this process: copying the changed area of
// the framebuffer onto a window-sized surface (against the whole frame, as before), and the
// viewer's start-up from the command line to its first full screen without a window.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/gfx/framebuffer.h"
#include "platform/display/headless/headless_display.h"
#include "platform/display/sdl/scaled_copy.h"
#include "viewer/control/startup.h"

namespace {

// A 640x200 screen shown 2x4 on a 1280x800 surface, as on a 1080p desktop.
struct Surface {
    vx::Framebuffer screen{640, 200, std::vector<uint8_t>(640 * 200, 0)};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(1280 * 800 * 4);
    std::vector<uint32_t> row;
    vx::SurfacePlacement at{0, 0, 2, 4};

    Surface() {
        for (size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = (i / 7 + i / 640) % 2;
    }
    void Copy(const vx::PixelArea& area) {
        benchmark::DoNotOptimize(
            vx::CopyScaled(screen, area, at, 0xFFFFFFFFu, 0xFF000000u, pixels.data(), 1280 * 4, 1280, 800, row));
        benchmark::ClobberMemory();
    }
};

// One half-move: two board squares of 32x18 pixels change (a piece leaves one, lands on one).
void BM_CopyChangedSquares(benchmark::State& state) {
    Surface s;
    for (auto _ : state) {
        s.Copy({100, 40, 131, 57});
        s.Copy({100, 112, 131, 129});
    }
}
BENCHMARK(BM_CopyChangedSquares)->Unit(benchmark::kMicrosecond);

void BM_CopyWholeFrame(benchmark::State& state) {
    Surface s;
    for (auto _ : state) s.Copy({0, 0, 639, 199});
}
BENCHMARK(BM_CopyWholeFrame)->Unit(benchmark::kMicrosecond);

// Start-up on the headless display with no keys: command line, mode, pieces, settings,
// fonts, loading the game and drawing the whole screen, then the end of viewing.
void BM_HeadlessStart(benchmark::State& state) {
    // The viewer keeps its settings file in the current directory: a scratch one.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vx_bench_start." + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const std::string game = VX_SOURCE_DIR "/games/1.GAM";
    const char* argv[] = {"vxreader", game.c_str()};
    for (auto _ : state) {
        vx::HeadlessDisplay display{vx::HeadlessDisplay::Options{}};
        benchmark::DoNotOptimize(vx::ViewerMain(2, argv, &display));
    }
    std::filesystem::current_path(before);
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMicrosecond);

}  // namespace
