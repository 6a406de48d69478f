// The built vxreader from start to end: command line, modes, exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/png_io.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

const std::string USAGE_TEXT =
    "\nINVALID COMMAND LINE ENTERED! \n\n"
    "The correct format is:  VXREAD filename.ext\n"
    "\n"
    "Press any key to exit...";

const std::string MONITOR_TEXT =
    "Monitor does not support CGA Hi-RES or Hercules Graphics\n"
    "Press any key....";

class ViewerStartup : public ::testing::Test {
protected:
    void SetUp() override { dir.Write("game.txt", "1. e2-e4 e7-e5\n"); }
    std::map<std::string, std::string> Env(const std::string& adapter = "both") const {
        return {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", adapter}, {"VX_SCREENSHOTS", dir.Path()},
                {"VX_KEYS", ""}, {"VX_CLOCK", ""}};
    }
    TempDir dir;
};

// Each failing start: the one line on standard error that says why, the status (1 for what is
// not there, 2 for wrong use), the usage or monitor text where one belongs, and no mode set.
TEST_F(ViewerStartup, FailingStartsSayWhyAndEndWithTheirStatus) {
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    dir.Write("two.pgn", "[White \"A\"]\n\n1. e4 e5 1-0\n\n[White \"B\"]\n\n1. d4 d5 0-1\n");
    dir.Write("one.pgn", "1. e4 e5 *\n");
    dir.Write("binary.pgn", std::string("[Event \"x\"]\n\n\x01\x02\x00\x03 1. e4", 23));
    dir.Write("empty.pgn", "\n");
    struct Case {
        std::vector<std::string> args;
        std::string adapter, display;
        std::string err;
        int status;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{}, "both", "headless", "vxreader: no game file named\n", 2, USAGE_TEXT},
        {{"game.txt", "1", "x"}, "both", "headless",
         "vxreader: too many arguments: a file and at most a game number\n", 2, USAGE_TEXT},
        {{"7.GAM"}, "both", "headless", "vxreader: 7.GAM: No such file or directory\n", 1, USAGE_TEXT},
        {{"."}, "both", "headless", "vxreader: .: Is a directory\n", 1, USAGE_TEXT},
        {{"pipe.GAM"}, "both", "headless", "vxreader: pipe.GAM: not a regular file\n", 1, USAGE_TEXT},
        {{"/dev/zero"}, "both", "headless", "vxreader: /dev/zero: not a regular file\n", 1, USAGE_TEXT},
        {{"game.txt", "game.txt"}, "both", "headless", "vxreader: 'game.txt' is no game number (1, 2, ...)\n", 2,
         USAGE_TEXT},
        {{"two.pgn", "0"}, "both", "headless", "vxreader: '0' is no game number (1, 2, ...)\n", 2, USAGE_TEXT},
        {{"game.txt", "2"}, "both", "headless",
         "vxreader: game.txt is a game text file: game numbers are for PGN files\n", 2, USAGE_TEXT},
        {{"two.pgn", "99999"}, "both", "headless", "vxreader: two.pgn has 2 games; 99999 asked for\n", 1, USAGE_TEXT},
        {{"one.pgn", "3"}, "both", "headless", "vxreader: one.pgn has 1 game; 3 asked for\n", 1, USAGE_TEXT},
        {{"empty.pgn"}, "both", "headless", "vxreader: empty.pgn: not a PGN file: no games found\n", 1, USAGE_TEXT},
        {{"game.txt"}, "none", "headless", "vxreader: VX_ADAPTER=none: no graphics mode offered\n", 1, MONITOR_TEXT},
        {{"game.txt"}, "both", "SDL", "vxreader: VX_DISPLAY=SDL: unknown display (sdl, terminal, headless)\n", 2, ""},
        {{"game.txt"}, "both", "terminal", "vxreader: VX_DISPLAY=terminal: standard input is no terminal\n", 1,
         MONITOR_TEXT},
        {{"game.txt"}, "cgx", "headless", "vxreader: VX_ADAPTER must be both, cga, hercules or none, not 'cgx'\n", 2,
         ""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) shown += a + " ";
        SCOPED_TRACE(shown + c.adapter + " " + c.display);
        auto env = Env(c.adapter);
        env["VX_DISPLAY"] = c.display;
        auto result = RunProgram("vxreader", c.args, env, dir.Path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, c.out);
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << "a mode was set";
    }
    // A file with binary data names what is wrong with it.
    auto binary = RunProgram("vxreader", {"binary.pgn"}, Env(), dir.Path());
    EXPECT_EQ(binary.status, 1);
    EXPECT_EQ(binary.err.rfind("vxreader: binary.pgn: ", 0), 0u) << binary.err;
    EXPECT_EQ(std::count(binary.err.begin(), binary.err.end(), '\n'), 1) << binary.err;
}

TEST_F(ViewerStartup, ModeSixIsPreferredAndModeEightIsTheFallback) {
    struct Case {
        const char* adapter;
        int width, height;
    } cases[] = {{"both", 640, 200}, {"cga", 640, 200}, {"hercules", 720, 348}};
    for (const Case& c : cases) {
        std::filesystem::remove(dir.File("final.png"));
        auto result = RunProgram("vxreader", {"game.txt"}, Env(c.adapter), dir.Path());
        EXPECT_EQ(result.status, 0) << c.adapter << result.err;
        EXPECT_EQ(result.out, "") << c.adapter;
        auto screen = ReadPng(dir.File("final.png"));
        ASSERT_TRUE(screen.has_value()) << c.adapter;
        EXPECT_EQ(screen->width, c.width) << c.adapter;
        EXPECT_EQ(screen->height, c.height) << c.adapter;
    }
}

TEST_F(ViewerStartup, LongFileNamesAndDirectoriesAreOpenedAsGiven) {
    const std::string sub = "a directory with a rather long name that goes on and on";
    std::filesystem::create_directory(dir.File(sub));
    const std::string name = sub + "/" + std::string(120, 'g') + ".GAM";
    dir.Write(name, "1. e2-e4 e7-e5\n");
    ASSERT_GT(name.size(), 63u);
    auto result = RunProgram("vxreader", {name}, Env(), dir.Path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(std::filesystem::exists(dir.File("final.png")));
}

TEST_F(ViewerStartup, ABadKeyScriptIsReportedBeforeAnythingRuns) {
    struct Case {
        const char* keys;
        const char* message;
    } cases[] = {
        {"DOWN SIDEWAYS", "VX_KEYS: unknown token 'SIDEWAYS'"},
        {"F3 WAIT:1000000000000000 ESC", "VX_KEYS: WAIT longer than 1000000000 seconds 'WAIT:1000000000000000'"},
        {"WAIT:1000000000.5", "VX_KEYS: WAIT longer than 1000000000 seconds 'WAIT:1000000000.5'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto env = Env();
        env["VX_KEYS"] = c.keys;
        auto result = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png")));
    }
}

}  // namespace
}  // namespace vx
