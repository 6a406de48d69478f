// The viewer's screens for a sample game, compared pixel for pixel with the committed
// pictures in tests/golden.
//
// To make the pictures again after a deliberate change of the screen, run this test with
// VX_UPDATE_GOLDEN=1 in the environment: it then writes tests/golden/*.png in the source
// tree instead of comparing. Look at every picture before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"

namespace vx::test {
namespace {

struct Golden {
    const char* file;  // in tests/golden
    const char* snap;  // the viewer's screenshot
};

// Start, turned, turned back; help; the no-marks message; the go-to prompt; then leave.
constexpr const char* KEYS = "SNAP F2 SNAP F2 F1 SNAP ESC ALT+J SNAP ESC ALT+G SNAP ESC ESC Y";
constexpr Golden GOLDEN[] = {
    {"viewer-start.png", "snap-001.png"},   {"viewer-turned.png", "snap-002.png"},
    {"viewer-help.png", "snap-003.png"},    {"viewer-message.png", "snap-004.png"},
    {"viewer-goto.png", "snap-005.png"},
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GoldenScreens, SampleGameScreensMatchThePictures) {
    TempDir dir;
    const std::string game = ReadFile(SourceDir() + "/games/1.GAM");
    ASSERT_FALSE(game.empty()) << "games/1.GAM";
    dir.Write("1.GAM", game);
    std::filesystem::create_directory(dir.File("shots"));
    const ProgramResult run = RunProgram(
        "vxreader", {"1.GAM"},
        {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", ""}, {"VX_KEYS", KEYS}, {"VX_SCREENSHOTS", dir.File("shots")},
         {"VX_CLOCK", ""}},
        dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;

    const char* update = std::getenv("VX_UPDATE_GOLDEN");
    const bool updating = update && std::string(update) == "1";
    const std::string goldenDir = SourceDir() + "/tests/golden";
    for (const Golden& g : GOLDEN) {
        SCOPED_TRACE(g.file);
        const auto shot = ReadPng(dir.File("shots") + "/" + g.snap);
        ASSERT_TRUE(shot.has_value()) << g.snap;
        EXPECT_EQ(shot->width, 640);
        EXPECT_EQ(shot->height, 200);
        if (updating) {
            std::filesystem::create_directories(goldenDir);
            EXPECT_TRUE(WritePng(goldenDir + "/" + g.file, *shot));
            continue;
        }
        const auto golden = ReadPng(goldenDir + "/" + g.file);
        ASSERT_TRUE(golden.has_value()) << "missing; make it with VX_UPDATE_GOLDEN=1";
        ASSERT_EQ(golden->width, shot->width);
        ASSERT_EQ(golden->height, shot->height);
        int differing = 0;
        for (size_t i = 0; i < golden->pixels.size(); ++i) differing += golden->pixels[i] != shot->pixels[i];
        if (differing) {
            const std::string kept = testing::TempDir() + "/" + g.file;
            WritePng(kept, *shot);
            ADD_FAILURE() << differing << " pixels differ; this run's screen is in " << kept;
        }
    }
    if (updating) GTEST_SKIP() << "pictures written to tests/golden; look at them before committing";
}

}  // namespace
}  // namespace vx::test
