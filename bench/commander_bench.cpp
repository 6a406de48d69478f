// What the commander's list costs: reading a directory of 10,000 game files, putting them in
// the order of their numbers and reading each one's description.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "commander/commander.h"
#include "platform/text_console.h"

namespace {

// The disk services as they are; the screen is not looked at.
class NoScreenConsole : public vx::SystemTextConsole {
public:
    void ClearScreen() override {}
    void GoTo(int, int) override {}
    void PutText(std::string_view) override {}
    int16_t GetKey() override { return 27; }
    bool KeyWaiting() override { return false; }
};

// 10,000 numbered games, written in an order of their own, in a fresh directory.
class GameDirectory {
public:
    GameDirectory() {
        std::string name = (std::filesystem::temp_directory_path() / "vx-bench-XXXXXX").string();
        if (mkdtemp(name.data())) path_ = name;
        for (int k = 0; k < 10000 && !path_.empty(); ++k) {
            const int n = 1 + (k * 7919) % 10000;
            if (std::FILE* f = std::fopen((path_ + "/" + std::to_string(n) + ".GAM").c_str(), "w")) {
                std::fprintf(f, "@White %d\n@Black %d\n@Event %d\n1. e2-e4 e7-e5\n", n, n, n);
                std::fclose(f);
            }
        }
    }
    ~GameDirectory() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void BM_ListTenThousandGamesByNumber(benchmark::State& state) {
    GameDirectory games;
    NoScreenConsole console;
    vx::CommanderContext cx(console);
    cx.CWD = console.GetCurrentDirectory();
    cx.EXT = "GAM";
    cx.FILEDIR = games.Path();
    for (auto _ : state) {
        vx::GetFiles(cx);
        benchmark::DoNotOptimize(cx.numitems);
    }
    state.counters["games"] = cx.numitems;
}
BENCHMARK(BM_ListTenThousandGamesByNumber)->Unit(benchmark::kMillisecond);

}  // namespace
