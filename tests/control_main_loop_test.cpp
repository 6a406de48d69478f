// The main loop in this process: the question when the game file can't be read, Home with a
// file that has gone, and auto-play as the loop lives it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "control_test_viewer.h"
#include "viewer/control/main_loop.h"

namespace vx {
namespace {

using test::FirstDifference;
using test::TempDir;
using test::TestViewer;

constexpr const char* EMPTY_GAME = "         \n";

// The screen of a game file holding only the blank line the viewer creates.
Framebuffer EmptyGameScreen(const TempDir& dir) {
    dir.Write("empty.GAM", EMPTY_GAME);
    TestViewer v(dir.File("empty.GAM"));
    v.Start();
    return v.Screen();
}

bool AllBlack(const Framebuffer& s) { return std::count(s.pixels.begin(), s.pixels.end(), 1) == 0; }

class MainLoop : public ::testing::Test {
protected:
    // Runs the loop over these keys; the screens at each key request are kept.
    TestViewer& Loop(const std::string& gameFile, const std::string& keys) {
        viewer = std::make_unique<TestViewer>(gameFile);
        viewer->keys.keepScreens = true;
        viewer->keys.quitWhenUsedUp = true;
        viewer->Feed(keys);
        try {
            RunMainLoop(viewer->vx);
            returned = true;
        } catch (const QuitRequest&) {
            returned = false;
        }
        return *viewer;
    }
    TempDir dir;
    std::unique_ptr<TestViewer> viewer;
    bool returned = false;
};

TEST_F(MainLoop, MissingGameFileAnsweredNEndsWithNothingDrawn) {
    TestViewer& v = Loop(dir.File("gone.GAM"), "X N DOWN");
    EXPECT_TRUE(returned);
    EXPECT_EQ(v.keys.keysRead, 2) << "the question took X and N, the loop read nothing";
    EXPECT_EQ(v.keys.bells, 1);
    ASSERT_EQ(v.keys.screensAtKeys.size(), 2u);
    EXPECT_FALSE(AllBlack(v.keys.screensAtKeys[0])) << "the blank question's box";
    EXPECT_TRUE(AllBlack(v.Screen()));
    EXPECT_FALSE(std::filesystem::exists(dir.File("gone.GAM")));
}

TEST_F(MainLoop, MissingGameFileAnsweredYIsCreatedAndShownEmpty) {
    const Framebuffer empty = EmptyGameScreen(dir);
    TestViewer& v = Loop(dir.File("gone.GAM"), "y DOWN ESC Y");
    EXPECT_TRUE(returned);
    EXPECT_EQ(dir.Read("gone.GAM"), EMPTY_GAME);
    ASSERT_EQ(v.keys.screensAtKeys.size(), 5u);
    const Framebuffer& shown = v.keys.screensAtKeys[1];
    EXPECT_TRUE(shown == empty) << FirstDifference(shown, empty);
    EXPECT_TRUE(v.keys.screensAtKeys[3] == empty) << "Down in a game with no moves changes nothing";
    EXPECT_EQ(v.vx.position.halfMoveSide(), -1);
}

TEST_F(MainLoop, GameFileThatCannotBeCreatedShowsAnEmptyGame) {
    const Framebuffer empty = EmptyGameScreen(dir);
    TestViewer& v = Loop(dir.File("no-such-folder/gone.GAM"), "Y ESC Y");
    EXPECT_TRUE(returned);
    EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
    ASSERT_GE(v.keys.screensAtKeys.size(), 2u);
    EXPECT_TRUE(v.keys.screensAtKeys[1] == empty) << FirstDifference(v.keys.screensAtKeys[1], empty);
}

TEST_F(MainLoop, HomeWithTheGameFileGoneShowsAnEmptyGame) {
    const Framebuffer empty = EmptyGameScreen(dir);
    dir.Write("game.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
    // The file is taken away just before Home is read.
    viewer = std::make_unique<TestViewer>(dir.File("game.GAM"));
    viewer->keys.keepScreens = true;
    viewer->keys.onKey = [&](int keysBefore) {
        if (keysBefore == 6) std::filesystem::remove(dir.File("game.GAM"));
    };
    viewer->Feed("DOWN DOWN DOWN HOME DOWN ESC Y");
    RunMainLoop(viewer->vx);
    const auto& screens = viewer->keys.screensAtKeys;
    ASSERT_EQ(screens.size(), 12u);  // extended keys are two codes
    EXPECT_FALSE(screens[6] == empty);
    EXPECT_TRUE(screens[8] == empty) << FirstDifference(screens[8], empty);
    EXPECT_TRUE(screens[10] == empty) << "no moves to step";
}

// Steps that change nothing (the game has ended, or has no moves) are counted through a wait,
// not lived through: a wait of a thousand million seconds costs no more than one of a hundred,
// and the steps after it keep their pace.
TEST_F(MainLoop, AutoPlayStepsThatChangeNothingAreCountedNotLivedThrough) {
    dir.Write("ended.GAM", "1. e2-e4 e7-e5\n2. RESIGNS\n");
    dir.Write("empty.GAM", EMPTY_GAME);
    for (const char* game : {"ended.GAM", "empty.GAM"}) {
        SCOPED_TRACE(game);
        // Steps at 10:00:03, :06, :09 (the end), then every 3 seconds with no change. Both waits
        // end 1 second after such a step: Up, then no step 1.5 s later, one 0.6 s after that.
        const std::string after = " UP WAIT:1.5 F1 ESC WAIT:0.6 F1 ESC ESC Y";
        TestViewer& brief = Loop(dir.File(game), "F3 WAIT:100" + after);
        const std::vector<Framebuffer> briefScreens = brief.keys.screensAtKeys;
        const int briefWaits = brief.keys.waits;
        const int64_t briefClock = brief.display.ClockMilliseconds();  // `brief` goes with the next Loop
        TestViewer& longest = Loop(dir.File(game), "F3 WAIT:1000000000" + after);
        ASSERT_EQ(longest.keys.screensAtKeys.size(), briefScreens.size());
        for (size_t i = 0; i < briefScreens.size(); ++i)
            EXPECT_TRUE(longest.keys.screensAtKeys[i] == briefScreens[i])
                << "key " << i << ": " << FirstDifference(longest.keys.screensAtKeys[i], briefScreens[i]);
        EXPECT_LE(longest.keys.waits, briefWaits + 600);  // waits of up to 24 days each, at most
        if (std::string(game) == "ended.GAM") {
            // Screens at each key request: F3 0, 1; Up 2, 3; F1 4, 5; the help's ESC 6; F1 7, 8.
            ASSERT_GE(briefScreens.size(), 9u);
            EXPECT_FALSE(briefScreens[4] == briefScreens[2]) << "Up went one back";
            EXPECT_TRUE(briefScreens[7] == briefScreens[2]) << "the next step came on its second";
        }
        EXPECT_EQ(longest.display.ClockMilliseconds() - briefClock, (1000000000LL - 100) * 1000);
    }
}

// A delay of an hour or more steps too, also when its count runs across midnight: one step,
// on its second, after F3.
TEST_F(MainLoop, AutoPlaySlowerThanAStepAnHourSteps) {
    dir.Write("game.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
    struct Case {
        int16_t delay;
        const char* before;  // a wait before F3, moving the clock on from 10:00:00
    } cases[] = {{3600, ""}, {7200, "WAIT:0.5 "}, {32767, "WAIT:50000 "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        viewer = std::make_unique<TestViewer>(dir.File("game.GAM"), c.delay);
        viewer->keys.keepScreens = true;
        viewer->Feed(std::string(c.before) + "F3 WAIT:" + std::to_string(c.delay - 1) + ".5 F10 WAIT:1 F10 ESC Y");
        RunMainLoop(viewer->vx);
        const auto& screens = viewer->keys.screensAtKeys;
        // At each key request: F3 0, 1; F10 2, 3; F10 4, 5; ESC 6; Y 7.
        ASSERT_EQ(screens.size(), 8u);
        EXPECT_TRUE(screens[2] == screens[0]) << "no step half a second before the delay";
        EXPECT_FALSE(screens[4] == screens[2]) << "a step on the delay's second";
        EXPECT_EQ(viewer->vx.position.halfMoveSide(), 0);
        EXPECT_EQ(viewer->vx.position.moveNumber(), 1);
    }
}

TEST(CreateEmptyGameFile, ReplacesTheFileWithNineBlanks) {
    TempDir dir;
    dir.Write("x.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n");
    CreateEmptyGameFile(dir.File("x.GAM"));
    EXPECT_EQ(dir.Read("x.GAM"), EMPTY_GAME);
    // What stands at the name is replaced, never opened: a FIFO would block, a symlink
    // would write into its target.
    ASSERT_EQ(::mkfifo(dir.File("pipe.GAM").c_str(), 0600), 0);
    CreateEmptyGameFile(dir.File("pipe.GAM"));
    EXPECT_EQ(dir.Read("pipe.GAM"), EMPTY_GAME);
    dir.Write("target.GAM", "1. d2-d4\n");
    std::filesystem::create_symlink("target.GAM", dir.File("link.GAM"));
    CreateEmptyGameFile(dir.File("link.GAM"));
    EXPECT_EQ(dir.Read("link.GAM"), EMPTY_GAME);
    EXPECT_EQ(dir.Read("target.GAM"), "1. d2-d4\n");
}

}  // namespace
}  // namespace vx
