// The built vxreader in a real window on a private X server, driven with xdotool: its window
// shows, scaled, exactly the screen the headless display shows for the same keys, and both
// ways of ending (closing the window, ESC Y) give status 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gfx/png_io.h"
#include "tests/support/run_program.h"
#include "tests/window/xsession.h"

namespace vx {
namespace {

using namespace vx::test::window;
using vx::test::BinDir;
using vx::test::TempDir;

#if VX_TEST_HAVE_XLIB && __has_include(<SDL2/SDL.h>)

constexpr const char* GAME =
    "1. e2-e4 e7-e5\n"
    "2. g1-f3 b8-c6 # the knights come out\n"
    "3. f1-b5 a7-a6\n"
    "4. b5-a4 g8-f6\n"
    "5. e1-g1 f8-e7\n";

class WindowReaderTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        if (MissingTools().empty()) server_ = new Xvfb(1920, 1080);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(server_ && server_->Running()) << "Xvfb did not start";
        if (access((BinDir() + "/vxreader").c_str(), X_OK) != 0) GTEST_SKIP() << "vxreader is not built";
        client_ = std::make_unique<XClient>(server_->Display());
        ASSERT_TRUE(client_->Connected());
        windowDir_.Write("1.GAM", GAME);
    }

    void TearDown() override {
        if (pid_ > 0) WaitExit(pid_, 0);  // a viewer a failed test left running
    }

    // The screen the headless display shows after `keys`, from a run in a fresh directory.
    Framebuffer HeadlessScreen(const std::string& keys) {
        TempDir dir;
        dir.Write("1.GAM", GAME);
        const auto result = vx::test::RunProgram(
            "vxreader", {"1.GAM"},
            {{"VX_DISPLAY", "headless"}, {"VX_KEYS", keys + " SNAP"}, {"VX_SCREENSHOTS", dir.Path()},
             {"VX_ADAPTER", GetParam()}},
            dir.Path());
        EXPECT_EQ(result.status, 0) << result.err;
        auto screen = ReadPng(dir.File("snap-001.png"));
        EXPECT_TRUE(screen) << "no headless screenshot for " << keys;
        return screen ? *screen : Framebuffer{};
    }

    // Starts the viewer in a window and waits for the window; false when none appeared.
    bool StartViewer() {
        pid_ = Spawn({BinDir() + "/vxreader", "1.GAM"},
                     {{"DISPLAY", server_->Display()}, {"VX_DISPLAY", "sdl"}, {"VX_ADAPTER", GetParam()}},
                     windowDir_.Path());
        window_ = FindWindow(server_->Display(), "1.GAM \u2014 vxreader", 60);
        if (!window_) return false;
        Xdo({"windowmove", "--sync", std::to_string(window_), "0", "0"});
        Xdo({"windowfocus", "--sync", std::to_string(window_)});
        return true;
    }

    int Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return vx::test::window::Run(args, {{"DISPLAY", server_->Display()}}).status;
    }

    // Types keys (xdotool names) into the window.
    void Type(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_EQ(Xdo(args), 0);
    }

    // Waits up to 10 s for the window to show `screen` scaled by its whole factors; the last
    // difference seen when it does not.
    std::string AwaitScreen(const Framebuffer& screen) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::string last = "window not readable";
        while (Clock::now() < deadline) {
            if (auto shot = client_->Grab(window_)) {
                if (screen.width == 0 || shot->width % screen.width || shot->height % screen.height) {
                    last = "window of " + std::to_string(shot->width) + "x" + std::to_string(shot->height) +
                           " is no whole multiple of the screen";
                } else {
                    last = CompareScaled(*shot, screen, shot->width / screen.width, shot->height / screen.height, 0, 0);
                    if (last.empty()) return {};
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        return last;
    }

    static Xvfb* server_;
    std::unique_ptr<XClient> client_;
    TempDir windowDir_;
    pid_t pid_ = -1;
    unsigned long window_ = 0;
};

Xvfb* WindowReaderTest::server_ = nullptr;

TEST_P(WindowReaderTest, ClosingTheWindowEndsTheViewerWithStatusZero) {
    const Framebuffer start = HeadlessScreen("");
    ASSERT_TRUE(StartViewer());
    EXPECT_EQ(AwaitScreen(start), "");
    ASSERT_TRUE(client_->AskToClose(window_));
    EXPECT_EQ(WaitExit(pid_, 60), 0);
    pid_ = -1;
}

TEST_P(WindowReaderTest, PlayedForwardBackAndTurnedItShowsTheHeadlessScreenThenEndsWithEscY) {
    const Framebuffer played = HeadlessScreen("DOWN DOWN DOWN DOWN DOWN DOWN DOWN UP UP F2 DOWN");
    const Framebuffer asked = HeadlessScreen("DOWN DOWN DOWN DOWN DOWN DOWN DOWN UP UP F2 DOWN ESC");
    ASSERT_NE(played, HeadlessScreen("")) << "the keys change nothing: the comparison would prove nothing";
    ASSERT_NE(played, asked);
    ASSERT_TRUE(StartViewer());
    Type({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Up", "Up", "F2", "Down"});
    EXPECT_EQ(AwaitScreen(played), "");
    Type({"Escape"});
    EXPECT_EQ(AwaitScreen(asked), "");
    Type({"y"});
    EXPECT_EQ(WaitExit(pid_, 60), 0);
    pid_ = -1;
}

// The window names the game and the file, and carries the knight as its icon.
TEST_P(WindowReaderTest, TheWindowTitleNamesTheGameAndTheIconIsTheKnight) {
    windowDir_.Write("two.pgn",
                     "[Event \"Casual\"]\n[Date \"1851.06.21\"]\n[White \"Anderssen\"]\n[Black \"Kieseritzky\"]\n\n"
                     "1. e4 e5 1-0\n\n[White \"Zukertort\"]\n\n1. d4 *\n");
    struct Case {
        std::vector<std::string> args;
        std::string title;
    } cases[] = {
        {{"two.pgn"}, "Anderssen \u2013 Kieseritzky, Casual 1851.06.21 \u00b7 game 1 of 2 \u00b7 two.pgn \u2014 vxreader"},
        {{"two.pgn", "2"}, "Zukertort \u00b7 game 2 of 2 \u00b7 two.pgn \u2014 vxreader"},
        {{"1.GAM"}, "1.GAM \u2014 vxreader"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> command = {BinDir() + "/vxreader"};
        command.insert(command.end(), c.args.begin(), c.args.end());
        pid_ = Spawn(command, {{"DISPLAY", server_->Display()}, {"VX_DISPLAY", "sdl"}, {"VX_ADAPTER", GetParam()}},
                     windowDir_.Path());
        // The title is found as xdotool reads it; a regular expression would need the dots escaped.
        window_ = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::string name;
        while (Clock::now() < deadline) {
            const Output found = vx::test::window::Run({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid_)},
                                     {{"DISPLAY", server_->Display()}}, 30);
            if (found.status == 0 && !found.out.empty()) {
                window_ = std::stoul(found.out);
                name = vx::test::window::Run({"xdotool", "getwindowname", std::to_string(window_)}, {{"DISPLAY", server_->Display()}}, 30).out;
                if (name == c.title + "\n") break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(name, c.title + "\n");
        ASSERT_NE(window_, 0u);
        const Output icon = vx::test::window::Run({"xprop", "-id", std::to_string(window_), "_NET_WM_ICON"}, {{"DISPLAY", server_->Display()}}, 30);
        // xprop draws the icon it finds: 32 x 32, with the knight's outline in it.
        EXPECT_NE(icon.out.find("Icon (32 x 32):"), std::string::npos) << icon.out.substr(0, 200);
        EXPECT_NE(icon.out.find("\u2588\u2588"), std::string::npos) << icon.out;
        ASSERT_TRUE(client_->AskToClose(window_));
        EXPECT_EQ(WaitExit(pid_, 60), 0);
        pid_ = -1;
    }
}

INSTANTIATE_TEST_SUITE_P(Adapters, WindowReaderTest, ::testing::Values("both", "hercules"),
                         [](const auto& info) { return std::string(info.param); });

#endif  // VX_TEST_HAVE_XLIB && SDL

}  // namespace
}  // namespace vx
