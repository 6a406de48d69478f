// vxreader --gif: the animation holds the start screen and one frame a half-move, each the
// screen the headless viewer shows after as many Down arrows (rows doubled), refusals with
// their message box open.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/gfx/png_io.h"
#include "tests/support/gif_frames.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

// From the checker's report: for each half-move whether it was refused (of game N of a PGN file).
std::vector<bool> RefusedHalfMoves(const std::string& game, const std::string& number = "") {
    auto check = RunProgram("vxcheck", {game});
    std::vector<bool> refused;
    std::istringstream lines(check.out);
    bool inGame = number.empty();
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("== ", 0) == 0) {
            inGame = number.empty() || line == "== " + game + "#" + number;
            continue;
        }
        if (inGame && line.rfind("final ", 0) != 0) refused.push_back(line.find(": refused") != std::string::npos);
    }
    return refused;
}

// A SNAP before each Down arrow and after the last; a refusal's box is closed with Enter.
std::string SnapEveryStep(const std::vector<bool>& refused) {
    std::string keys = "SNAP";
    for (bool r : refused) keys += r ? " DOWN SNAP ENTER" : " DOWN SNAP";
    return keys;
}

struct Case {
    const char* game;
    const char* adapter;
    int width, height;
    const char* number = "";  // a game of a PGN file
};

TEST(ViewerGif, EachFrameIsTheHeadlessScreenAfterAsManySteps) {
    const Case cases[] = {
        {"games/1.GAM", "both", 640, 400},
        {"tests/data/control/refused-white.GAM", "both", 640, 400},
        {"tests/data/control/refused-first.GAM", "hercules", 720, 696},
        {"tests/data/pgn/games.pgn", "both", 640, 400, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game);
        TempDir dir;
        const std::string game = test::SourceDir() + "/" + c.game;
        const std::map<std::string, std::string> env = {{"VX_DISPLAY", ""}, {"VX_ADAPTER", c.adapter}};
        std::vector<std::string> gameArgs = {game};
        if (*c.number) gameArgs.push_back(c.number);
        std::vector<std::string> args = {"--gif", dir.File("game.gif"), "--delay", "0.5"};
        args.insert(args.end(), gameArgs.begin(), gameArgs.end());
        auto made = RunProgram("vxreader", args, env, dir.Path());
        ASSERT_EQ(made.status, 0) << made.err;
        EXPECT_EQ(made.out, "");
        std::string error;
        auto gif = test::ReadGifAnimation(dir.File("game.gif"), &error);
        ASSERT_TRUE(gif) << error;
        EXPECT_EQ(gif->width, c.width);
        EXPECT_EQ(gif->height, c.height);

        const std::vector<bool> refused = RefusedHalfMoves(game, c.number);
        ASSERT_FALSE(refused.empty());
        ASSERT_EQ(gif->frames.size(), refused.size() + 1);
        auto shots = RunProgram("vxreader", gameArgs,
                                {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", c.adapter}, {"VX_KEYS", SnapEveryStep(refused)},
                                 {"VX_SCREENSHOTS", dir.Path()}, {"VX_CLOCK", ""}},
                                dir.Path());
        ASSERT_EQ(shots.status, 0) << shots.err;
        for (size_t k = 0; k < gif->frames.size(); ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "snap-%03zu.png", k + 1);
            auto snap = ReadPng(dir.File(name));
            ASSERT_TRUE(snap) << name;
            EXPECT_EQ(gif->frames[k], test::RepeatRows(*snap, 2)) << "after " << k << " steps";
            EXPECT_EQ(gif->delays[k], 50);
        }
    }
}

TEST(ViewerGif, WrongUseWritesNothing) {
    TempDir dir;
    dir.Write("game.txt", "1. e2-e4 e7-e5\n");
    dir.Write("two.pgn", "1. e4 e5 *\n\n1. d4 *\n");
    dir.Write("empty.pgn", "");
    struct Case {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--gif"}, 2},
        {{"--gif", "out.gif"}, 2},
        {{"--gif", "out.gif", "--delay", "1"}, 2},
        {{"--gif", "out.gif", "--delay", "0", "game.txt"}, 2},
        {{"--gif", "out.gif", "--delay", "soon", "game.txt"}, 2},
        {{"--gif", "out.gif", "game.txt", "x"}, 2},
        {{"--gif", "out.gif", "game.txt", "1", "2"}, 2},
        {{"--gif", "out.gif", "missing.txt"}, 1},
        {{"--gif", "out.gif", "."}, 1},
        {{"--gif", "no-such-dir/out.gif", "game.txt"}, 1},
        {{"--gif", "out.gif", "game.txt", "1"}, 1},
        {{"--gif", "out.gif", "two.pgn", "3"}, 1},
        {{"--gif", "out.gif", "empty.pgn"}, 1},
    };
    for (const Case& c : cases) {
        auto result = RunProgram("vxreader", c.args, {{"VX_DISPLAY", "headless"}, {"VX_KEYS", "ESC Y"}}, dir.Path());
        EXPECT_EQ(result.status, c.status) << c.args.back();
        EXPECT_EQ(result.out, "") << c.args.back();
        EXPECT_NE(result.err, "") << c.args.back();
        EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif"))) << c.args.back();
    }
}

// The output never takes a game's place: not a game file's name, not the game itself under
// another name, not an existing file that is no GIF. Each is refused before anything is drawn.
TEST(ViewerGif, RefusesAnOutputThatWouldTakeAGamesPlace) {
    TempDir dir;
    const std::string game = "1. e2-e4 e7-e5\n";
    dir.Write("game.txt", game);
    dir.Write("mine.GAM", game);
    dir.Write("notes.txt", "shopping list\n");
    dir.Write("old.gif", std::string("GIF89a\x01\0\x01\0\0\0\0;", 14));
    std::filesystem::create_symlink("game.txt", dir.File("link.gif"));
    std::filesystem::create_hard_link(dir.File("game.txt"), dir.File("hard.gif"));
    std::filesystem::create_directory(dir.File("folder.gif"));
    const std::string longDelay(100, '9');
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--gif", "mine.GAM", "game.txt"}, 1, "mine.GAM: a game file's name"},
        {{"--gif", "new.PgN", "game.txt"}, 1, "new.PgN: a game file's name"},
        {{"--gif", "other.gam", "game.txt"}, 1, "other.gam: a game file's name"},
        {{"--gif", "game.txt", "game.txt"}, 1, "game.txt: is the game file itself"},
        {{"--gif", "./game.txt", "game.txt"}, 1, "./game.txt: is the game file itself"},
        {{"--gif", "link.gif", "game.txt"}, 1, "link.gif: is the game file itself"},
        {{"--gif", "hard.gif", "game.txt"}, 1, "hard.gif: is the game file itself"},
        {{"--gif", "notes.txt", "game.txt"}, 1, "notes.txt: exists and is not a GIF; not replaced"},
        {{"--gif", "folder.gif", "game.txt"}, 1, "folder.gif: not a regular file"},
        // The two names swapped: the GIF is no game, the game is no output.
        {{"--gif", "mine.GAM", "old.gif"}, 1, "old.gif: binary data, not a game text file"},
        {{"--gif", "out.gif", "--delay", longDelay, "game.txt"}, 2,
         "not '" + std::string(40, '9') + "\u2026'\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.args.back());
        auto result = RunProgram("vxreader", c.args, {{"VX_DISPLAY", ""}}, dir.Path());
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    for (const char* name : {"game.txt", "mine.GAM", "link.gif", "hard.gif"}) EXPECT_EQ(dir.Read(name), game) << name;
    EXPECT_EQ(dir.Read("notes.txt"), "shopping list\n");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.gif")));
    for (const char* name : {"new.PgN", "other.gam", "out.gif"}) EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
}

// The GIF is written whole beside its name and renamed into place: a symlink standing there
// is replaced (its target untouched), what an interrupted write left is cleared away, and a
// write that fails on a full disk leaves the old GIF as it was and no new file.
TEST(ViewerGif, WrittenWholeOrNotAtAll) {
    TempDir dir;
    dir.Write("game.txt", "1. e2-e4 e7-e5\n");
    const std::string otherGif("GIF89a\x01\0\x01\0\0\0\0;", 14);
    dir.Write("elsewhere.gif", otherGif);
    std::filesystem::create_symlink("elsewhere.gif", dir.File("out.gif"));
    dir.Write("out.gif.new-999999999-0", "left by a write killed half-way");
    auto made = RunProgram("vxreader", {"--gif", "out.gif", "game.txt"}, {{"VX_DISPLAY", ""}}, dir.Path());
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_FALSE(std::filesystem::is_symlink(dir.File("out.gif")));
    EXPECT_EQ(dir.Read("elsewhere.gif"), otherGif);
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.gif.new-999999999-0")));
    const std::string good = dir.Read("out.gif");
    ASSERT_TRUE(test::ReadGifAnimation(dir.File("out.gif")));

    dir.Write("game.txt", "1. d2-d4 d7-d5\n2. c2-c4 e7-e6\n");
    {
        test::FileSizeLimit full(1024);  // binds the child, root included
        auto failed = RunProgram("vxreader", {"--gif", "out.gif", "game.txt"}, {{"VX_DISPLAY", ""}}, dir.Path());
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find("vxreader: can't write out.gif: File too large"), std::string::npos) << failed.err;
    }
    EXPECT_EQ(dir.Read("out.gif"), good);
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".new-"), std::string::npos) << entry.path();
}

// A game not shown (another variant) is its start screen alone, with the message box the
// viewer shows over it.
TEST(ViewerGif, AGameNotShownIsOneFrameWithItsMessage) {
    TempDir dir;
    dir.Write("study.pgn", "[Variant \"Crazyhouse\"]\n[FEN \"8/8/8/8/8/8/1K6/7k w - - 0 1\"]\n\n1. Kb3 *\n\n1. e4 *\n");
    auto made = RunProgram("vxreader", {"--gif", "out.gif", "study.pgn"}, {{"VX_DISPLAY", ""}}, dir.Path());
    ASSERT_EQ(made.status, 0) << made.err;
    auto gif = test::ReadGifAnimation(dir.File("out.gif"));
    ASSERT_TRUE(gif);
    ASSERT_EQ(gif->frames.size(), 1u);
    auto shots = RunProgram("vxreader", {"study.pgn", "1"},
                            {{"VX_DISPLAY", "headless"}, {"VX_KEYS", "SNAP"}, {"VX_SCREENSHOTS", dir.Path()}}, dir.Path());
    ASSERT_EQ(shots.status, 0) << shots.err;
    auto snap = ReadPng(dir.File("snap-001.png"));
    ASSERT_TRUE(snap);
    EXPECT_EQ(gif->frames[0], test::RepeatRows(*snap, 2));
}

}  // namespace
}  // namespace vx
