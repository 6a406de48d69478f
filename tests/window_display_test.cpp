// The window backend in this process, on a private X server: keys typed with xdotool arrive
// as PC codes, the window shows the framebuffer scaled crisp, closing it ends key reading.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/gfx/display_backend.h"
#include "platform/gfx/graphics.h"
#include "platform/console/keys.h"
#include "platform/display/sdl/sdl_display.h"
#include "tests/window/xsession.h"

#if __has_include(<SDL2/SDL.h>)
#define VX_TEST_HAVE_SDL 1
#else
#define VX_TEST_HAVE_SDL 0
#endif

namespace vx {
namespace {

using namespace vx::test::window;

#if VX_TEST_HAVE_SDL && VX_TEST_HAVE_XLIB

constexpr int SCREEN_W = 2560;
constexpr int SCREEN_H = 1600;

class WindowDisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (MissingTools().empty()) server_ = new Xvfb(SCREEN_W, SCREEN_H);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override {
        if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << missing;
        ASSERT_TRUE(server_ && server_->Running()) << "Xvfb did not start";
        setenv("DISPLAY", server_->Display().c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        backend_ = CreateSdlDisplay(AdapterModes{});
        ASSERT_TRUE(backend_) << "no window backend on " << server_->Display();
        graphics_ = std::make_unique<Graphics>(backend_.get());
        client_ = std::make_unique<XClient>(server_->Display());
        ASSERT_TRUE(client_->Connected());
    }

    void TearDown() override {
        graphics_.reset();
        backend_.reset();
    }

    // Sets the mode and waits for its window; 0 when none appeared.
    unsigned long OpenWindow(int16_t mode) {
        if (!graphics_->SetVideoMode(mode)) return 0;
        const unsigned long window = FindWindow(server_->Display(), "vxreader", 60);
        if (window) Xdo({"windowmove", "--sync", std::to_string(window), "0", "0"});
        if (window) Xdo({"windowfocus", "--sync", std::to_string(window)});
        return window;
    }

    int Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return vx::test::window::Run(args, {{"DISPLAY", server_->Display()}}).status;
    }

    // The codes the backend hands out until none more comes within three seconds (xdotool has
    // ended by then: its keys are all queued).
    std::vector<int16_t> CodesReceived() {
        std::vector<int16_t> codes;
        while (backend_->WaitForKey(3000)) codes.push_back(backend_->GetKey());
        return codes;
    }

    // Waits up to 60 s for the window to show the screen scaled sx by sy at (left, top);
    // the last difference seen when it does not.
    std::string AwaitPicture(unsigned long window, int width, int height, int sx, int sy, int left, int top) {
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::string last = "window not readable";
        while (Clock::now() < deadline) {
            backend_->KeyWaiting();  // lets the backend handle its resize and expose events
            if (auto shot = client_->Grab(window)) {
                if (shot->width != width || shot->height != height) {
                    last = "window is " + std::to_string(shot->width) + "x" + std::to_string(shot->height);
                } else {
                    last = CompareScaled(*shot, graphics_->Screen(), sx, sy, left, top);
                    if (last.empty()) return {};
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return last;
    }

    // A picture whose every edge and corner is different, so a flip, shift or cut shows.
    void DrawPattern() {
        Graphics& g = *graphics_;
        const Framebuffer& s = g.Screen();
        g.ClearScreen();
        g.SetColour(1);
        g.Rectangle(RECT_BORDER, 0, 0, s.width - 1, s.height - 1);
        g.Rectangle(RECT_FILLED, 0, 0, 6, 2);
        g.Rectangle(RECT_FILLED, s.width - 2, s.height - 9, s.width - 1, s.height - 1);
        g.SetFillMask(CHECKER_FILL);
        g.Rectangle(RECT_FILLED, 20, 10, 120, 60);
        g.SetFillMask(SOLID_FILL);
        g.Rectangle(RECT_FILLED, 200, 100, 203, 101);
    }

    static Xvfb* server_;
    std::unique_ptr<DisplayBackend> backend_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<XClient> client_;
};

Xvfb* WindowDisplayTest::server_ = nullptr;

TEST_F(WindowDisplayTest, KeysArriveAsPcCodes) {
    const unsigned long window = OpenWindow(MODE_CGA_HIRES);
    ASSERT_NE(window, 0u);
    struct Case {
        const char* keysym;
        std::vector<int16_t> codes;
    };
    const std::vector<Case> cases = {
        {"a", {'a'}},          {"Y", {'Y'}},          {"1", {'1'}},           {"numbersign", {'#'}},
        {"space", {32}},       {"Return", {13}},      {"Escape", {27}},       {"BackSpace", {8}},
        {"Tab", {9}},          {"shift+Tab", {0, 15}}, {"F1", {0, 59}},       {"F2", {0, 60}},
        {"F3", {0, 61}},       {"F10", {0, 68}},      {"Home", {0, 71}},      {"Up", {0, 72}},
        {"Prior", {0, 73}},    {"Left", {0, 75}},     {"Right", {0, 77}},     {"End", {0, 79}},
        {"Down", {0, 80}},     {"Next", {0, 81}},     {"Delete", {0, 83}},    {"alt+g", {0, 34}},
        {"alt+j", {0, 36}},    {"alt+x", {0, 45}},    {"alt+a", {0, 30}},     {"alt+z", {0, 44}},
        {"KP_Up", {0, 72}},    {"n", {'n'}},
    };
    std::vector<std::string> args = {"key", "--delay", "15"};
    std::vector<int16_t> expected;
    for (const Case& c : cases) {
        args.push_back(c.keysym);
        expected.insert(expected.end(), c.codes.begin(), c.codes.end());
    }
    ASSERT_EQ(Xdo(args), 0);
    EXPECT_EQ(CodesReceived(), expected);
}

TEST_F(WindowDisplayTest, KeyWaitingAnswersAtOnceAndWaitForKeyTimesOut) {
    const unsigned long window = OpenWindow(MODE_CGA_HIRES);
    ASSERT_NE(window, 0u);
    CodesReceived();  // whatever the window's opening brought

    // No upper bound on the time it takes: a busy machine may hold any call up.
    EXPECT_FALSE(backend_->KeyWaiting());
    const auto start = Clock::now();
    EXPECT_FALSE(backend_->WaitForKey(300));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));

    ASSERT_EQ(Xdo({"key", "Down"}), 0);
    EXPECT_TRUE(backend_->WaitForKey(60000));
    EXPECT_TRUE(backend_->KeyWaiting());  // looking does not take the key
    EXPECT_EQ(backend_->GetKey(), 0);
    EXPECT_TRUE(backend_->KeyWaiting());  // the scan code still waits
    EXPECT_EQ(backend_->GetKey(), SCAN_DOWN);
    EXPECT_FALSE(backend_->KeyWaiting());
}

TEST_F(WindowDisplayTest, ClosingTheWindowEndsKeyReadingAfterTheKeysBeforeIt) {
    const unsigned long window = OpenWindow(MODE_CGA_HIRES);
    ASSERT_NE(window, 0u);
    CodesReceived();
    ASSERT_EQ(Xdo({"key", "q"}), 0);
    ASSERT_TRUE(backend_->WaitForKey(60000));
    ASSERT_TRUE(client_->AskToClose(window));
    EXPECT_EQ(backend_->GetKey(), 'q');
    ASSERT_TRUE(backend_->WaitForKey(60000)) << "the close request did not arrive";
    EXPECT_TRUE(backend_->KeyWaiting());
    EXPECT_THROW(backend_->GetKey(), QuitRequest);
    EXPECT_THROW(backend_->GetKey(), QuitRequest);  // and for every later request
    EXPECT_EQ(graphics_->SetVideoMode(MODE_START), 1);
}

TEST_F(WindowDisplayTest, WindowShowsTheFramebufferScaledCrispAndCentred) {
    struct Case {
        int16_t mode;
        int width, height;  // of the window
        int sx, sy;         // expected whole factors
    };
    const Case cases[] = {
        {MODE_CGA_HIRES, 1280, 800, 2, 4},   // a 1080p desktop: 2x5 would be too tall
        {MODE_CGA_HIRES, 1300, 1010, 2, 5},  // the truest shape, black bars around
        {MODE_CGA_HIRES, 1920, 1400, 3, 7},
        {MODE_CGA_HIRES, 700, 420, 1, 2},
        {MODE_CGA_HIRES, 600, 150, 1, 1},    // smaller than the screen: cut, centred
        {MODE_HERCULES, 1440, 1044, 2, 3},
        {MODE_HERCULES, 800, 700, 1, 2},     // no pair close to the shape fits: the nearest
        {MODE_HERCULES, 2200, 1500, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " in " + std::to_string(c.width) + "x" + std::to_string(c.height));
        const unsigned long window = OpenWindow(c.mode);
        ASSERT_NE(window, 0u);
        DrawPattern();
        ASSERT_EQ(Xdo({"windowsize", "--sync", std::to_string(window), std::to_string(c.width), std::to_string(c.height)}), 0);
        const Framebuffer& s = graphics_->Screen();
        const int left = (c.width - s.width * c.sx) / 2, top = (c.height - s.height * c.sy) / 2;
        EXPECT_EQ(AwaitPicture(window, c.width, c.height, c.sx, c.sy, left, top), "");
    }
}

TEST_F(WindowDisplayTest, FirstWindowFitsTheDesktopWithTheMonitorShape) {
    for (int16_t mode : {MODE_CGA_HIRES, MODE_HERCULES}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        const unsigned long window = OpenWindow(mode);
        ASSERT_NE(window, 0u);
        DrawPattern();
        std::optional<Shot> shot;
        for (auto deadline = Clock::now() + std::chrono::seconds(60); !shot && Clock::now() < deadline;)
            shot = client_->Grab(window);
        ASSERT_TRUE(shot);
        const Framebuffer& s = graphics_->Screen();
        ASSERT_EQ(shot->width % s.width, 0);
        ASSERT_EQ(shot->height % s.height, 0);
        const int sx = shot->width / s.width, sy = shot->height / s.height;
        EXPECT_LE(shot->width, SCREEN_W);
        EXPECT_LE(shot->height, SCREEN_H);
        const double shape = (3.0 * s.width) / (4.0 * s.height);
        EXPECT_NEAR(sy / (sx * shape), 1.0, 0.25);
        EXPECT_EQ(AwaitPicture(window, shot->width, shot->height, sx, sy, 0, 0), "");
        EXPECT_EQ(graphics_->SetVideoMode(MODE_START), 1);
    }
}

TEST_F(WindowDisplayTest, BellFlashesAndLeavesTheFrameAsItWas) {
    const unsigned long window = OpenWindow(MODE_CGA_HIRES);
    ASSERT_NE(window, 0u);
    DrawPattern();
    ASSERT_EQ(Xdo({"windowsize", "--sync", std::to_string(window), "640", "400"}), 0);
    ASSERT_EQ(AwaitPicture(window, 640, 400, 1, 2, 0, 0), "");
    const auto start = Clock::now();
    backend_->PutChar(7);
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_EQ(AwaitPicture(window, 640, 400, 1, 2, 0, 0), "");
}

TEST_F(WindowDisplayTest, LeavingGraphicsModeTakesTheWindowAway) {
    ASSERT_NE(OpenWindow(MODE_CGA_HIRES), 0u);
    EXPECT_EQ(graphics_->SetVideoMode(MODE_START), 1);
    EXPECT_EQ(FindWindow(server_->Display(), "vxreader", 0), 0u);
    // A new mode opens a new window.
    ASSERT_NE(OpenWindow(MODE_HERCULES), 0u);
    EXPECT_EQ(graphics_->Screen().width, 720);
}

TEST_F(WindowDisplayTest, OffersTheModesTheAdapterHas) {
    const auto cgaOnly = CreateSdlDisplay(AdapterModes{true, false});
    ASSERT_TRUE(cgaOnly);
    EXPECT_TRUE(cgaOnly->OffersMode(6));
    EXPECT_FALSE(cgaOnly->OffersMode(8));
}

#endif  // VX_TEST_HAVE_SDL && VX_TEST_HAVE_XLIB


}  // namespace
}  // namespace vx
