// The terminal display on a pseudo-terminal: this test plays the terminal, answering the
// display's queries as a given kind of terminal would and typing keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/keys.h"
#include "platform/terminal_display.h"

namespace vx {
namespace {

class FakeTerminal {
public:
    // answer: what the terminal replies to a device attributes query (empty: silence).
    FakeTerminal(int cols, int rows, std::string answer, int pixelWidth = 0, int pixelHeight = 0)
        : answer_(std::move(answer)) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(cols);
        size.ws_row = static_cast<unsigned short>(rows);
        size.ws_xpixel = static_cast<unsigned short>(pixelWidth);
        size.ws_ypixel = static_cast<unsigned short>(pixelHeight);
        if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty");
        reader_ = std::thread([this] { Read(); });
    }
    ~FakeTerminal() {
        HangUp();
        close(slave_);
    }
    // The terminal goes away, as when its window is closed.
    void HangUp() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    int Slave() const { return slave_; }
    void Type(const std::string& keys) { [[maybe_unused]] ssize_t n = write(master_, keys.data(), keys.size()); }
    void Resize(int cols, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(cols);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    std::string Output() {
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    // Waits until the display's output holds `text`.
    bool WaitFor(const std::string& text) {
        for (int i = 0; i < 200; ++i) {
            if (Output().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    void Read() {
        char buffer[65536];
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard<std::mutex> lock(mutex_);
            output_.append(buffer, static_cast<size_t>(n));
            if (!answer_.empty() && output_.find("\x1b[c", answered_) != std::string::npos) {
                answered_ = output_.size();
                Type(answer_);
            }
        }
    }

    std::string answer_;
    int master_ = -1, slave_ = -1;
    std::thread reader_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string output_;
    size_t answered_ = 0;
};

Framebuffer Screen640() { return Framebuffer{640, 200, std::vector<uint8_t>(640 * 200, 0)}; }

TerminalDisplay::Options OptionsFor(const FakeTerminal& t) {
    TerminalDisplay::Options o;
    o.inFd = o.outFd = t.Slave();
    o.answerTimeoutMs = 200;
    o.handleSignals = false;
    return o;
}

std::string Settings(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(TerminalDisplay, ChoosesThePictureTheTerminalCanShow) {
    struct Case {
        const char* name;
        std::string answer;
        int pixelWidth, pixelHeight;
        TerminalDisplay::Method method;
    };
    const std::vector<Case> cases = {
        {"plain terminal", "\x1b[?1;2c", 0, 0, TerminalDisplay::Method::QUADRANTS},
        {"silent terminal", "", 0, 0, TerminalDisplay::Method::QUADRANTS},
        {"sixel with pixel size", "\x1b[?62;4;22c", 2000, 1200, TerminalDisplay::Method::SIXEL},
        {"sixel, size from the report", "\x1b[4;1200;2000t\x1b[?62;4;22c", 0, 0, TerminalDisplay::Method::SIXEL},
        {"sixel without any pixel size", "\x1b[?62;4;22c", 0, 0, TerminalDisplay::Method::QUADRANTS},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", 2000, 1200, TerminalDisplay::Method::KITTY},
    };
    for (const Case& c : cases) {
        FakeTerminal terminal(200, 60, c.answer, c.pixelWidth, c.pixelHeight);
        TerminalDisplay display(OptionsFor(terminal));
        Framebuffer fb = Screen640();
        ASSERT_TRUE(display.Open(&fb)) << c.name;
        EXPECT_EQ(display.ChosenMethod(), c.method) << c.name;
        const TerminalDisplay::Layout& l = display.CurrentLayout();
        if (c.method == TerminalDisplay::Method::SIXEL || c.method == TerminalDisplay::Method::KITTY) {
            // 10 x 20 pixel cells; the last row kept free; 4:3.
            EXPECT_EQ(l.pixelHeight, 59 * 20) << c.name;
            EXPECT_EQ(l.pixelWidth, 59 * 20 * 4 / 3) << c.name;
            EXPECT_TRUE(terminal.WaitFor(c.method == TerminalDisplay::Method::SIXEL ? "\x1bP" : "\x1b_Ga=T")) << c.name;
        } else {
            EXPECT_EQ(l.rows, 60) << c.name;
            EXPECT_EQ(l.cols, 160) << c.name;
            EXPECT_EQ(l.originColumn, 21) << c.name;
        }
        EXPECT_TRUE(display.Close());
    }
}

TEST(TerminalDisplay, BrailleWhenTheTerminalIsSmallAndFailsWhenTooSmall) {
    {
        FakeTerminal terminal(80, 24, "\x1b[?1;2c");
        TerminalDisplay display(OptionsFor(terminal));
        Framebuffer fb = Screen640();
        ASSERT_TRUE(display.Open(&fb));
        EXPECT_EQ(display.ChosenMethod(), TerminalDisplay::Method::BRAILLE);
        display.Close();
    }
    FakeTerminal terminal(40, 12, "\x1b[?1;2c");
    const std::string before = Settings(terminal.Slave());
    TerminalDisplay display(OptionsFor(terminal));
    Framebuffer fb = Screen640();
    EXPECT_FALSE(display.Open(&fb));
    EXPECT_EQ(Settings(terminal.Slave()), before);
    // The alternate screen was left again and the cursor shown.
    EXPECT_TRUE(terminal.WaitFor("\x1b[?1049l"));
    EXPECT_NE(terminal.Output().find("\x1b[?25h"), std::string::npos);
}

TEST(TerminalDisplay, GivesTheTerminalBackAsItWas) {
    FakeTerminal terminal(200, 60, "\x1b[?1;2c");
    const std::string before = Settings(terminal.Slave());
    TerminalDisplay display(OptionsFor(terminal));
    Framebuffer fb = Screen640();
    ASSERT_TRUE(display.Open(&fb));
    EXPECT_NE(Settings(terminal.Slave()), before);  // raw while open
    EXPECT_TRUE(display.Close());
    EXPECT_EQ(Settings(terminal.Slave()), before);
    EXPECT_TRUE(terminal.WaitFor("\x1b[?1049l"));
    const std::string out = terminal.Output();
    EXPECT_LT(out.find("\x1b[?1049h"), out.find("\x1b[?1049l"));
    EXPECT_NE(out.find("\x1b[?25h", out.find("\x1b[?1049h")), std::string::npos);
}

TEST(TerminalDisplay, KeysArriveDecodedAndALoneEscAfterItsTimeout) {
    FakeTerminal terminal(200, 60, "\x1b[?1;2c");
    TerminalDisplay display(OptionsFor(terminal));
    Framebuffer fb = Screen640();
    ASSERT_TRUE(display.Open(&fb));
    EXPECT_FALSE(display.KeyWaiting());
    EXPECT_FALSE(display.WaitForKey(20));
    terminal.Type("\x1b[B\x1bOPy\r");
    EXPECT_TRUE(display.WaitForKey(1000));
    const std::vector<int16_t> expected = {0, SCAN_DOWN, 0, SCAN_F1, 'y', KEY_ENTER};
    for (int16_t code : expected) EXPECT_EQ(display.GetKey(), code);
    terminal.Type("\x1b");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(display.GetKey(), KEY_ESC);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    terminal.Type("Y");
    EXPECT_EQ(display.GetKey(), 'Y');
    display.PutChar(7);
    EXPECT_TRUE(terminal.WaitFor("\a"));
    display.Close();
}

TEST(TerminalDisplay, SendsOnlyTheChangeAndRedrawsAfterAResize) {
    FakeTerminal terminal(200, 60, "\x1b[?1;2c");
    TerminalDisplay::Options options = OptionsFor(terminal);
    options.handleSignals = true;
    TerminalDisplay display(options);
    Framebuffer fb = Screen640();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) fb.pixels[static_cast<size_t>(y) * 640 + x] = (x / 52 + y / 19) % 2;
    ASSERT_TRUE(display.Open(&fb));
    const uint64_t full = display.BytesWritten();
    display.Present();
    EXPECT_EQ(display.BytesWritten(), full) << "nothing changed, nothing sent";

    // A square's worth of pixels changes.
    for (int y = 40; y < 59; ++y)
        for (int x = 104; x < 156; ++x) fb.pixels[static_cast<size_t>(y) * 640 + x] ^= 1;
    const uint64_t beforeStep = display.BytesWritten();
    display.Present();
    const uint64_t step = display.BytesWritten() - beforeStep;
    EXPECT_GT(step, 0u);
    EXPECT_LT(step * 10, full);

    // A smaller window: everything is drawn again at the new size.
    terminal.Resize(100, 40);
    raise(SIGWINCH);
    display.WaitForKey(50);
    EXPECT_EQ(display.CurrentLayout().cols, 100);
    EXPECT_EQ(display.CurrentLayout().rows, 37);
    EXPECT_GT(display.BytesWritten() - beforeStep - step, step);
    display.Close();
}

TEST(TerminalDisplay, EndOfInputEndsViewing) {
    auto terminal = std::make_unique<FakeTerminal>(200, 60, "\x1b[?1;2c");
    TerminalDisplay display(OptionsFor(*terminal));
    Framebuffer fb = Screen640();
    ASSERT_TRUE(display.Open(&fb));
    terminal->Type("a");
    EXPECT_EQ(display.GetKey(), 'a');
    terminal->HangUp();
    EXPECT_TRUE(display.WaitForKey(1000));
    EXPECT_THROW(display.GetKey(), QuitRequest);
    display.Close();
}

}  // namespace
}  // namespace vx
