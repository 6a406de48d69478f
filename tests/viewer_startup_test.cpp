// The built vxreader from start to end: command line, modes, exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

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

TEST_F(ViewerStartup, WrongCommandLinesPrintTheUsageTextAndSetNoMode) {
    const std::vector<std::vector<std::string>> commandLines = {
        {}, {"game.txt", "game.txt"}, {"missing.txt"}, {"."}};
    for (const auto& args : commandLines) {
        auto result = RunProgram("vxreader", args, Env(), dir.Path());
        EXPECT_EQ(result.status, 0) << args.size();
        EXPECT_EQ(result.out, USAGE_TEXT) << args.size();
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << "a mode was set";
    }
}

// Opening a FIFO would wait for a writer and a device could be read without end: anything but a
// regular file is taken as a file that can't be opened, and so is a file of binary data. Standard
// error says which it was.
TEST_F(ViewerStartup, AFifoOrADeviceIsTakenAsAMissingFile) {
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    dir.Write("picture.GAM", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    const struct {
        std::string name, why;
    } cases[] = {
        {dir.File("pipe.GAM"), "pipe.GAM: not a regular file"},
        {"/dev/zero", "/dev/zero: not a regular file"},
        {"picture.GAM", "picture.GAM: binary data, not a game text file"},
        {"missing\x1b[2J.GAM", "vxreader: missing?[2J.GAM: No such file or directory"},
    };
    for (const auto& c : cases) {
        auto result = RunProgram("vxreader", {c.name}, Env(), dir.Path());
        EXPECT_EQ(result.status, 0) << c.name;
        EXPECT_EQ(result.out, USAGE_TEXT) << c.name;
        EXPECT_NE(result.err.find(c.why), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("final.png"))) << c.name << ": a mode was set";
    }
}

TEST_F(ViewerStartup, NoGraphicsModePrintsTheMonitorMessage) {
    auto result = RunProgram("vxreader", {"game.txt"}, Env("none"), dir.Path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, MONITOR_TEXT);
    EXPECT_FALSE(std::filesystem::exists(dir.File("final.png")));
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

// Snapshots asked for into a directory that is not there are an error at start, not pictures
// silently lost; a quoted value is cut short.
TEST_F(ViewerStartup, ScreenshotsWithoutTheirDirectoryAndLongBadValuesAreRefusedAtStart) {
    const std::string longToken(100, 'Q');
    struct Case {
        const char* variable;
        std::string value, message;
    } cases[] = {
        {"VX_SCREENSHOTS", dir.File("missing"), "VX_SCREENSHOTS: no directory '"},
        {"VX_SCREENSHOTS", dir.File("game.txt"), "VX_SCREENSHOTS: no directory '"},
        {"VX_KEYS", "DOWN " + longToken, "VX_KEYS: unknown token '" + std::string(40, 'Q') + "\u2026'\n"},
        {"VX_CLOCK", longToken, "VX_CLOCK must be HH:MM:SS, not '" + std::string(40, 'Q') + "\u2026'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        auto env = Env();
        env[c.variable] = c.value;
        auto result = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
    }
}

// A snapshot is written whole: a symlink at its name is replaced, not written through, and
// one that can't be written (a full disk) is said on standard error, leaves the picture
// that was there and makes the run end with status 1.
TEST_F(ViewerStartup, SnapshotsAreWrittenWholeOrTheRunFails) {
    dir.Write("elsewhere", "not a picture");
    std::filesystem::create_symlink("elsewhere", dir.File("snap-001.png"));
    auto env = Env();
    env["VX_KEYS"] = "SNAP";
    auto shot = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
    ASSERT_EQ(shot.status, 0) << shot.err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("snap-001.png")));
    EXPECT_TRUE(ReadPng(dir.File("snap-001.png")));
    EXPECT_EQ(dir.Read("elsewhere"), "not a picture");
    const std::string before = dir.Read("snap-001.png");
    {
        test::FileSizeLimit full(1024);  // room for the messages, not for a picture
        auto failed = RunProgram("vxreader", {"game.txt"}, env, dir.Path());
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find("can't write " + dir.File("snap-001.png") + ": "), std::string::npos) << failed.err;
        EXPECT_NE(failed.err.find("can't write " + dir.File("final.png") + ": "), std::string::npos) << failed.err;
    }
    EXPECT_EQ(dir.Read("snap-001.png"), before);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace vx
