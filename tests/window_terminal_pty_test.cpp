// The terminal display on a pseudo-terminal: this test plays the terminal, answering the
// display's queries as a given kind of terminal would and typing keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include <zlib.h>

#include <cstdlib>
#include <optional>

#include "platform/console/keys.h"
#include "platform/display/terminal/terminal_display.h"
#include "platform/gfx/png_io.h"
#include "platform/system/locale_name.h"
#include "tests/support/run_program.h"

namespace vx {
namespace {

// Runs TerminalDisplay, and later the real vxreader program, against a pseudo-terminal whose
// master side the test plays. A reader thread gathers what is written to the slave and answers
// device attributes queries, while the test thread types keys, resizes or hangs up. Checks then
// look at the gathered bytes, the slave's termios settings and the display's byte count. For sixel
// and kitty pictures the output is decoded back to pixels and compared with the framebuffer.
// Output arrives with a delay on another thread, so tests poll for a text before they search a
// copy. The locale name test at the end needs no terminal.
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
        // Started in the constructor body, not the initialiser list: Read uses the mutex, the stop
        // flag and the output buffer, which are declared after the thread and so are constructed
        // later than it.
        reader_ = std::thread([this] { Read(); });
    }
    ~FakeTerminal() {
        HangUp();
        // The slave stays open here for the object's whole life, also after HangUp. Settings can
        // therefore still be read once a child program on this terminal has ended, and the reader
        // sees no end of file when that child closes its own descriptors.
        close(slave_);
    }
    // The terminal goes away, as when its window is closed.
    void HangUp() {
        // The order matters: the flag ends the reader's loop, the join waits for it, and only then
        // is the master closed, so the thread never polls a closed descriptor. A second call, from
        // the destructor after a test hung up itself, finds nothing to join and master_ at -1, and
        // does nothing.
        stop_ = true;
        if (reader_.joinable()) reader_.join();
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    int Slave() const { return slave_; }
    // Bytes written to the master arrive as input on the slave. It takes no lock, because Read
    // calls it while holding mutex_.
    void Type(const std::string& keys) { [[maybe_unused]] ssize_t n = write(master_, keys.data(), keys.size()); }
    void Resize(int cols, int rows) {
        winsize size{};
        size.ws_col = static_cast<unsigned short>(cols);
        size.ws_row = static_cast<unsigned short>(rows);
        ioctl(master_, TIOCSWINSZ, &size);
    }
    std::string Output() {
        // The copy is made under the lock, so a caller can search it at leisure while the reader
        // goes on appending.
        std::lock_guard<std::mutex> lock(mutex_);
        return output_;
    }
    // Waits until the display's output holds `text`.
    bool WaitFor(const std::string& text) {
        // 200 rounds of 10 ms: gives up after about two seconds. It searches the output from its
        // beginning, so a text that was already there before the call counts at once.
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
            // The 20 ms limit lets the loop notice stop_ even when the display is silent; without
            // it the join in HangUp could wait forever.
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            std::lock_guard<std::mutex> lock(mutex_);
            output_.append(buffer, static_cast<size_t>(n));
            // The search begins after the output already answered, so an old query isn't answered
            // twice. answered_ moves only when a query is found, so one split over two reads is
            // still recognised when its second half arrives. With an empty answer_ the terminal
            // stays silent.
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

// The raw bytes of the termios structure, used as a value to compare and, in the stop and continue
// test, copied back into a termios. It is zeroed first so that bytes tcgetattr leaves alone
// compare equal.
std::string Settings(int fd) {
    termios t{};
    tcgetattr(fd, &t);
    return std::string(reinterpret_cast<const char*>(&t), sizeof t);
}

TEST(TerminalDisplay, ChoosesWhatTheTerminalCanShow) {
    using Method = TerminalDisplay::Method;
    struct Case {
        const char* name;
        std::string answer;
        int pixelWidth, pixelHeight;
        int cols, rows;
        bool utf8;
        Method asked, chosen;
    };
    // In the replies to the attributes query, attribute 4 announces sixel; the report ending in t
    // gives the height and then the width in pixels. The kitty case announces sixel as well, and
    // kitty is expected to win. Sixel without a pixel size from either the window or the report
    // falls back to text, and a method that needs UTF-8 falls back to ASCII without it.
    const std::vector<Case> cases = {
        {"plain terminal", "\x1b[?1;2c", 0, 0, 200, 60, true, Method::AUTO, Method::TEXT},
        {"silent terminal", "", 0, 0, 200, 60, true, Method::AUTO, Method::TEXT},
        {"plain terminal outside UTF-8", "\x1b[?1;2c", 0, 0, 80, 24, false, Method::AUTO, Method::ASCII},
        {"sixel with pixel size", "\x1b[?62;4;22c", 2000, 1200, 200, 60, true, Method::AUTO, Method::SIXEL},
        {"sixel, size from the report", "\x1b[4;1200;2000t\x1b[?62;4;22c", 0, 0, 200, 60, true, Method::AUTO,
         Method::SIXEL},
        {"sixel without any pixel size", "\x1b[?62;4;22c", 0, 0, 200, 60, true, Method::AUTO, Method::TEXT},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;4c", 2000, 1200, 200, 60, true, Method::AUTO, Method::KITTY},
        {"79 columns: the compact text board", "\x1b[?1;2c", 0, 0, 79, 24, true, Method::AUTO, Method::TEXT},
        {"50 x 20: the compact text board", "\x1b[?1;2c", 0, 0, 50, 20, true, Method::AUTO, Method::TEXT},
        {"braille asked for", "\x1b[?1;2c", 0, 0, 79, 24, true, Method::BRAILLE, Method::BRAILLE},
        {"quadrants asked for", "\x1b[?1;2c", 0, 0, 200, 60, true, Method::QUADRANTS, Method::QUADRANTS},
        {"quadrants asked for outside UTF-8", "\x1b[?1;2c", 0, 0, 200, 60, false, Method::QUADRANTS, Method::ASCII},
        {"text asked for outside UTF-8", "\x1b[?1;2c", 0, 0, 200, 60, false, Method::TEXT, Method::ASCII},
    };
    for (const Case& c : cases) {
        // A fresh terminal and display for each case, so no reply or output carries over to the
        // next one.
        FakeTerminal terminal(c.cols, c.rows, c.answer, c.pixelWidth, c.pixelHeight);
        TerminalDisplay::Options options = OptionsFor(terminal);
        options.utf8 = c.utf8;
        options.method = c.asked;
        TerminalDisplay display(options);
        TextShadow shadow;
        shadow.Reset(640, 200, 8, 10);
        display.ShowText(&shadow);
        Framebuffer fb = Screen640();
        ASSERT_TRUE(display.Open(&fb)) << c.name;
        EXPECT_EQ(display.ChosenMethod(), c.chosen) << c.name;
        const TerminalDisplay::Layout& l = display.CurrentLayout();
        if (c.chosen == Method::SIXEL || c.chosen == Method::KITTY) {
            // 10 x 20 pixel cells; the last row kept free; 4:3.
            EXPECT_EQ(l.pixelHeight, 59 * 20) << c.name;
            // Whole-number arithmetic from left to right: 59 x 20 is 1180, times 4 is 4720,
            // divided by 3 is 1573.
            EXPECT_EQ(l.pixelWidth, 59 * 20 * 4 / 3) << c.name;
            EXPECT_TRUE(terminal.WaitFor(c.chosen == Method::SIXEL ? "\x1bP" : "\x1b_Ga=T")) << c.name;
        } else if (c.chosen == Method::QUADRANTS) {
            EXPECT_EQ(l.rows, 60) << c.name;
            // With cells twice as high as wide, 60 rows at 4:3 take 60 x 2 x 4 / 3 = 160 columns.
            EXPECT_EQ(l.cols, 160) << c.name;
            // 200 - 160 leaves 40 columns, 20 on each side. Terminal columns count from one, so
            // the picture starts at 21.
            EXPECT_EQ(l.originColumn, 21) << c.name;
        }
        EXPECT_TRUE(display.Close());
        if (!c.utf8) {
            // Outside UTF-8 the whole output, control sequences included, has to be plain 7-bit.
            // The cast in the check is needed because char may be signed, and a high byte would
            // then be negative and never exceed 127.
            const std::string out = terminal.Output();
            EXPECT_EQ(std::count_if(out.begin(), out.end(), [](char ch) { return static_cast<unsigned char>(ch) > 127; }), 0)
                << c.name;
        }
    }
}

TEST(TerminalDisplay, FailsWhenTooSmallForAnything) {
    // Smaller than the 50 x 20 window that still gets the compact board. Open has to return false
    // and undo by itself what it had already changed, since Close isn't called before the checks.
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
    // Entering the alternate screen must come before leaving it. The next check looks for the
    // shown cursor only after the entry, so a sequence sent earlier can't satisfy it.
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
    // Four keys give six codes: Down and F1 each arrive as a 0 followed by a scan code, while y
    // and Enter are single codes. Typing them in one write also shows that sequences standing back
    // to back are split correctly.
    terminal.Type("\x1b[B\x1bOPy\r");
    EXPECT_TRUE(display.WaitForKey(1000));
    const std::vector<int16_t> expected = {0, SCAN_DOWN, 0, SCAN_F1, 'y', KEY_ENTER};
    for (int16_t code : expected) EXPECT_EQ(display.GetKey(), code);
    terminal.Type("\x1b");
    // Escape is also the first byte of longer sequences, so the display can report it only after
    // waiting to see whether more follows. The clock checks that it waited at least 25 ms.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(display.GetKey(), KEY_ESC);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(25));
    terminal.Type("Y");
    EXPECT_EQ(display.GetKey(), 'Y');
    display.PutChar(7);
    EXPECT_TRUE(terminal.WaitFor("\a"));
    display.Close();
}

TEST(TerminalDisplay, EighthBitAltArrivesAsTheHighLetterInUtf8AndNot) {
    // Alt+g with the eighth bit set: the byte 0xE7 outside UTF-8, U+00E7 (C3 A7) in it.
    struct Case {
        bool utf8;
        std::string typed;
    };
    // In each string the plain x ends the hex escape before it, as x is no hex digit. It also
    // shows that an ordinary letter between two high ones passes unchanged. The last letter is
    // U+00F8, which is C3 B8 in UTF-8.
    for (const Case& c : {Case{false, "\xE7x\xF8"}, Case{true, "\xC3\xA7x\xC3\xB8"}}) {
        SCOPED_TRACE(c.utf8 ? "UTF-8" : "8-bit");
        FakeTerminal terminal(200, 60, "\x1b[?1;2c");
        TerminalDisplay::Options options = OptionsFor(terminal);
        options.utf8 = c.utf8;
        TerminalDisplay display(options);
        TextShadow shadow;
        shadow.Reset(640, 200, 8, 10);
        display.ShowText(&shadow);
        Framebuffer fb = Screen640();
        ASSERT_TRUE(display.Open(&fb));
        terminal.Type(c.typed);
        const int16_t expected[] = {0xE7, 'x', 0xF8};
        for (int16_t code : expected) {
            const int16_t got = display.GetKey();
            EXPECT_EQ(got, code);
            // Clearing the eighth bit gives the letter: 0xE7 & 0x7F is 0x67, g, and 0xF8 & 0x7F is
            // 0x78, x. The last key is thus Alt+x, and must differ from the plain x typed before
            // it.
            EXPECT_EQ(AltFromEighthBit(Key::Char(got)),
                      code == 'x' ? Key::Char('x') : Key::Extended(AltLetterScanCode(static_cast<char>(code & 0x7F))));
        }
        display.Close();
    }
}

TEST(TerminalDisplay, SendsOnlyTheChangeAndRedrawsAfterAResize) {
    FakeTerminal terminal(200, 60, "\x1b[?1;2c");
    TerminalDisplay::Options options = OptionsFor(terminal);
    // OptionsFor turns this off; it is needed here because the resize below is announced by a
    // signal.
    options.handleSignals = true;
    TerminalDisplay display(options);
    Framebuffer fb = Screen640();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 640; ++x) fb.pixels[static_cast<size_t>(y) * 640 + x] = (x / 52 + y / 19) % 2;
    ASSERT_TRUE(display.Open(&fb));
    // The bytes sent by Open, first picture included. This is the measure that the small step is
    // later compared with, at less than a tenth.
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
    // Resizing the pseudo-terminal signals its foreground process group, and this test process
    // isn't in it, so the signal is raised by hand. No key is typed: WaitForKey is called for the
    // display to take up the resize while it waits.
    raise(SIGWINCH);
    display.WaitForKey(50);
    EXPECT_EQ(display.CurrentLayout().cols, 100);
    // Here the width is the limit: 100 columns at 4:3, with cells twice as high as wide, need 100
    // x 3 / 4 / 2 = 37.5 rows, cut to 37.
    EXPECT_EQ(display.CurrentLayout().rows, 37);
    // What was sent since beforeStep, less the small step itself, leaves the bytes sent for the
    // resize.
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
    // End of input counts as something to read: WaitForKey returns true, so a loop that waits
    // first goes on to GetKey, which throws QuitRequest instead of blocking.
    EXPECT_TRUE(display.WaitForKey(1000));
    EXPECT_THROW(display.GetKey(), QuitRequest);
    display.Close();
}

// The images in a stretch of terminal output, each with the cell it was drawn at.
struct PlacedImage {
    int row = 0, column = 0;
    Framebuffer pixels;
};

// Each character adds six bits at the low end, and a byte is taken whenever eight or more are
// pending. For "TW" the values 19 and 22 make 1238 with 12 bits; 1238 >> 4 is 77, the letter M,
// and four bits stay for the next character. Padding and other characters outside the table are
// skipped.
std::vector<uint8_t> FromBase64(const std::string& text) {
    std::vector<uint8_t> out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(table, c);
        // strchr also finds the table's terminating null, so a null character needs its own check
        // or it would count as value 64.
        if (!at || c == 0) continue;
        bits = (bits << 6) | static_cast<unsigned>(at - table);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// A comma is put before both the keys and the name, so only a whole key matches, also the first
// one. It also makes the position found in the longer string the place of the name in keys itself:
// in "a=T,s=640", s is found at 4 and its number starts at 4 + 1 + 1 = 6. A missing key gives -1.
int Field(const std::string& keys, const std::string& name) {
    const size_t at = ("," + keys).find("," + name + "=");
    return at == std::string::npos ? -1 : std::atoi(keys.c_str() + at + name.size() + 1);
}

// Sixel images decoded by libsixel's converter, kitty images by zlib.
std::vector<PlacedImage> ImagesIn(const std::string& out, const test::TempDir& dir) {
    std::vector<PlacedImage> images;
    int row = 0, column = 0;
    std::string kittyData, kittyKeys;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out.compare(i, 2, "\x1b[") == 0) {
            size_t end = i + 2;
            while (end < out.size() && (std::isdigit(static_cast<unsigned char>(out[end])) || out[end] == ';')) ++end;
            // Remembers the last cursor position sent; the next image is taken to be drawn there.
            // Other control sequences leave it as it is.
            if (end < out.size() && out[end] == 'H') std::sscanf(out.c_str() + i + 2, "%d;%d", &row, &column);
            continue;
        }
        const bool sixel = out.compare(i, 2, "\x1bP") == 0;
        const bool kitty = out.compare(i, 3, "\x1b_G") == 0;
        if (!sixel && !kitty) continue;
        const size_t end = out.find("\x1b\\", i);
        if (end == std::string::npos) break;
        const std::string body = out.substr(i, end + 2 - i);
        // Moves to the last byte of the terminator; the loop's own step then goes past it, so
        // image data is never scanned for cursor moves.
        i = end + 1;
        PlacedImage image{row, column, {}};
        if (sixel) {
            dir.Write("strip.six", body);
            const std::string command = "sixel2png -i '" + dir.File("strip.six") + "' -o '" + dir.File("strip.png") + "'";
            // A strip the converter rejects is left out, which doesn't hide it: its pixels on the
            // canvas stay unpainted or outdated, and the comparison counts those that differ.
            if (std::system(command.c_str()) != 0) continue;
            if (auto png = ReadPng(dir.File("strip.png"))) image.pixels = *png;
            images.push_back(image);
            continue;
        }
        const size_t semicolon = body.find(';');
        const std::string keys = body.substr(3, semicolon - 3);
        if (keys.find("a=d") != std::string::npos) continue;
        if (keys.find("a=T") != std::string::npos) {
            kittyKeys = keys;
            kittyData.clear();
        }
        kittyData += body.substr(semicolon + 1, body.size() - 2 - semicolon - 1);
        if (Field(keys, "m") != 0) continue;
        const int w = Field(kittyKeys, "s"), h = Field(kittyKeys, "v");
        const std::vector<uint8_t> packed = FromBase64(kittyData);
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        uLongf size = rgb.size();
        if (uncompress(rgb.data(), &size, packed.data(), packed.size()) != Z_OK || size != rgb.size()) continue;
        image.pixels = Framebuffer{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h)};
        for (size_t p = 0; p < image.pixels.pixels.size(); ++p) image.pixels.pixels[p] = rgb[p * 3] >= 128;
        images.push_back(image);
    }
    return images;
}

TEST(TerminalDisplay, SixelStripsTileTheScaledScreenAndUpdatesKeepItRight) {
    if (std::system("command -v sixel2png >/dev/null 2>&1") != 0) GTEST_SKIP() << "sixel2png is not installed";
    for (const char* answer : {"\x1b[?62;4;22c"}) {
        test::TempDir dir;
        // 50 x 16 cells of 8 x 16 pixels: the picture is shrunk, so the dither is exercised.
        FakeTerminal terminal(50, 16, answer, 400, 256);
        TerminalDisplay display(OptionsFor(terminal));
        Framebuffer fb = Screen640();
        // Noise from a fixed formula, the same in each run, so a failure can be repeated.
        for (size_t p = 0; p < fb.pixels.size(); ++p) fb.pixels[p] = (p * 2654435761u >> 13) & 1;
        ASSERT_TRUE(display.Open(&fb));
        const TerminalDisplay::Layout l = display.CurrentLayout();
        ASSERT_EQ(l.cellWidth, 8);
        ASSERT_EQ(l.cellHeight, 16);
        // Filled with 2, a value no decoded pixel has, so any place the strips fail to cover
        // counts as wrong.
        Framebuffer canvas{l.pixelWidth, l.pixelHeight, std::vector<uint8_t>(static_cast<size_t>(l.pixelWidth) * l.pixelHeight, 2)};
        size_t seen = 0;
        // Plays the terminal's screen: decodes only the output since the last call and paints it
        // over what is already there. On the second call the terminator from the first picture
        // satisfies WaitFor at once, so it is the pause that lets the update come in. A failed
        // ASSERT in here leaves only the lambda, not the test.
        auto paint = [&] {
            ASSERT_TRUE(terminal.WaitFor("\x1b\\"));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::string out = terminal.Output();
            for (const PlacedImage& image : ImagesIn(out.substr(seen), dir)) {
                // From cells to pixels inside the picture: a strip two rows below the origin
                // starts at y = 2 x 16 = 32.
                const int x0 = (image.column - l.originColumn) * l.cellWidth, y0 = (image.row - l.originRow) * l.cellHeight;
                for (int y = 0; y < image.pixels.height; ++y)
                    for (int x = 0; x < image.pixels.width; ++x) {
                        ASSERT_LT(x0 + x, canvas.width);
                        ASSERT_LT(y0 + y, canvas.height);
                        canvas.pixels[static_cast<size_t>(y0 + y) * canvas.width + x0 + x] = image.pixels.At(x, y);
                    }
            }
            seen = out.size();
        };
        auto expectCanvasShowsScreen = [&](const char* when) {
            // Scales the framebuffer as it is at the time of the call, so after a change the
            // canvas must match both the updated pixels and those that were not sent again.
            const ScaledScreen scaled(fb, l.pixelWidth, l.pixelHeight);
            int wrong = 0;
            for (int y = 0; y < canvas.height; ++y)
                for (int x = 0; x < canvas.width; ++x) wrong += canvas.At(x, y) != scaled.At(x, y);
            EXPECT_EQ(wrong, 0) << answer << " " << when;
        };
        paint();
        expectCanvasShowsScreen("after the first picture");

        for (int y = 90; y < 120; ++y)
            for (int x = 300; x < 380; ++x) fb.pixels[static_cast<size_t>(y) * 640 + x] ^= 1;
        display.Present();
        paint();
        expectCanvasShowsScreen("after a change");
        display.Close();
    }
}

// Applies the kitty commands in `out` to `canvas`: a=T sets the whole image, a=f edits part
// of it; returns how many commands were applied.
int ApplyKitty(const std::string& out, Framebuffer& canvas, int& cols, int& rows) {
    int applied = 0;
    std::string keys, data;
    for (size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 3)) {
        const size_t end = out.find("\x1b\\", at);
        if (end == std::string::npos) break;
        const std::string body = out.substr(at + 3, end - at - 3);
        const size_t semicolon = body.find(';');
        const std::string k = body.substr(0, semicolon);
        // Deletions and commands without a payload carry no pixels; they are passed over and not
        // counted.
        if (k.find("a=d") != std::string::npos || semicolon == std::string::npos) continue;
        // Only the first chunk of a transfer names an action, so it starts a new one and its keys
        // are kept. Later chunks add data, and nothing is applied until one says m=0. The base64
        // is decoded only when joined, so it may be split anywhere.
        if (k.find("a=") != std::string::npos) {
            keys = k;
            data.clear();
        }
        data += body.substr(semicolon + 1);
        if (Field(k, "m") != 0) continue;
        const int w = Field(keys, "s"), h = Field(keys, "v");
        const bool whole = keys.find("a=T") != std::string::npos;
        // A whole image starts at the top left corner, whereas an edit says in x and y where its
        // rectangle goes.
        const int x0 = whole ? 0 : Field(keys, "x"), y0 = whole ? 0 : Field(keys, "y");
        if (whole) {
            canvas = Framebuffer{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h, 2)};
            cols = Field(keys, "c");
            rows = Field(keys, "r");
        }
        const std::vector<uint8_t> packed = FromBase64(data);
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        uLongf size = rgb.size();
        // Data that doesn't inflate to exactly three bytes per pixel is neither drawn nor counted,
        // so the number of commands the test expects no longer comes out.
        if (uncompress(rgb.data(), &size, packed.data(), packed.size()) != Z_OK || size != rgb.size()) continue;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x0 + x < canvas.width && y0 + y < canvas.height)
                    canvas.pixels[static_cast<size_t>(y0 + y) * canvas.width + x0 + x] = rgb[(static_cast<size_t>(y) * w + x) * 3] >= 128;
        // The screen has two colours, so the red byte alone decides each pixel, with 128 as the
        // dividing line.
        ++applied;
    }
    return applied;
}

TEST(TerminalDisplay, KittyShowsTheScreenAtItsOwnSizeAndSendsOnlyTheChange) {
    FakeTerminal terminal(50, 16, "\x1b_Gi=31;OK\x1b\\\x1b[?62c", 400, 256);
    TerminalDisplay display(OptionsFor(terminal));
    Framebuffer fb = Screen640();
    for (size_t p = 0; p < fb.pixels.size(); ++p) fb.pixels[p] = (p * 2654435761u >> 13) & 1;
    ASSERT_TRUE(display.Open(&fb));
    ASSERT_EQ(display.ChosenMethod(), TerminalDisplay::Method::KITTY);
    ASSERT_TRUE(terminal.WaitFor("m=0;"));
    Framebuffer canvas;
    int cols = 0, rows = 0;
    std::string out = terminal.Output();
    EXPECT_EQ(ApplyKitty(out, canvas, cols, rows), 1);
    // The window has only 400 x 256 pixels, yet the image must equal the 640 x 200 framebuffer: it
    // is sent unscaled.
    EXPECT_EQ(canvas, fb);
    // The terminal scales it over the cells the picture takes.
    EXPECT_EQ(cols, display.CurrentLayout().cols);
    EXPECT_EQ(rows, display.CurrentLayout().rows);

    for (int y = 95; y < 114; ++y)
        for (int x = 300; x < 352; ++x) fb.pixels[static_cast<size_t>(y) * 640 + x] ^= 1;
    const uint64_t before = display.BytesWritten();
    display.Present();
    // The limit checked below is 52 x 30 x 3 = 4680 bytes; the whole screen in raw colour would be
    // 640 x 200 x 3 = 384000.
    const uint64_t sent = display.BytesWritten() - before;
    ASSERT_TRUE(terminal.WaitFor("a=f"));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Only what came after the first picture. It must hold edits and no whole image, and is
    // applied to the canvas already filled.
    const std::string update = terminal.Output().substr(out.size());
    EXPECT_EQ(update.find("a=T"), std::string::npos);
    // Bands of ten rows: 95 to 113 touch three.
    EXPECT_EQ(ApplyKitty(update, canvas, cols, rows), 3);
    EXPECT_EQ(canvas, fb);
    // Noise of 52 x 30 pixels at most, where the whole screen would be far more.
    EXPECT_LT(sent, 52u * 30u * 3u);
    display.Close();
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

// The real viewer with the fake terminal as its controlling terminal, in a directory of its own.
class ViewerOnTerminal {
public:
    ViewerOnTerminal(FakeTerminal& terminal, const test::TempDir& dir) {
        dir.Write("1.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-b5 a7-a6\n");
        const std::string program = test::BinDir() + "/vxreader";
        // Everything the child needs is made before the fork: after it, only exec-safe calls.
        std::vector<std::string> strings = {program, "1.GAM"};
        // This is the child's entire environment; nothing from the test's own is passed on, so the
        // machine's locale and TERM can't change the result.
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "TERM=xterm-256color", "LC_ALL=C.UTF-8",
                                        "VX_DISPLAY=terminal", "VX_TERMINAL=text"};
        // The pointers lead into strings and env, which must not be changed from here until the
        // exec. Both lists end with a null pointer, as execve requires.
        std::vector<char*> argv, envp;
        for (auto& s : strings) argv.push_back(s.data());
        argv.push_back(nullptr);
        for (auto& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        const int slave = terminal.Slave();
        const std::string& where = dir.Path();
        pid_ = fork();
        if (pid_ == 0) {
            // A new session has no controlling terminal, and only a session leader without one can
            // take the slave with TIOCSCTTY. After that the slave becomes standard input, output
            // and error.
            setsid();
            ioctl(slave, TIOCSCTTY, 0);
            for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
            if (chdir(where.c_str()) != 0) _exit(126);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails. _exit keeps the child from running the test
            // program's exit handlers and flushing its buffered output a second time. The codes
            // 126 and 127 tell a failed chdir from a failed exec.
            _exit(127);
        }
    }
    ~ViewerOnTerminal() {
        // A child already reaped by WaitForEnd is left alone, since its process number may belong
        // to another process by then. SIGKILL also ends a child that is stopped.
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t Pid() const { return pid_; }
    // The wait status once it ended; nullopt when it still runs after a generous wait.
    std::optional<int> WaitForEnd() {
        for (int i = 0; i < 3000; ++i) {
            int status = 0;
            // WNOHANG makes this a poll, 3000 times at 10 ms, about 30 seconds. Without WUNTRACED
            // a stopped child isn't reported, so only a real end returns a status.
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                ended_ = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

private:
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Polls for up to 30 s: these runs start a real program on a busy machine.
template <typename F>
bool Eventually(F done) {
    for (int i = 0; i < 3000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

constexpr bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
    // GCC defines this macro when building with the address sanitizer.
    return true;
#else
    return false;
#endif
}

// Looks for the black rook, U+265C, as the sign that the board has been drawn.
bool ShowsTheBoard(FakeTerminal& terminal) { return terminal.Output().find("\u265C") != std::string::npos; }

TEST(ViewerOnATerminal, EveryFatalSignalGivesTheTerminalBackThenEndsAsTheSignalWould) {
    // The default action of each of these ends the process. SIGKILL is absent because a program
    // can't catch it and so couldn't give the terminal back.
    const int signals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT, SIGPIPE, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGTERM, SIGHUP, SIGQUIT};
    for (int sig : signals) {
        SCOPED_TRACE(strsignal(sig));
        test::TempDir dir;
        FakeTerminal terminal(100, 30, "\x1b[?1;2c");
        const std::string before = Settings(terminal.Slave());
        ViewerOnTerminal viewer(terminal, dir);
        // The signal may be sent only once the board is up and raw mode is on; earlier there would
        // be nothing to give back and the test would prove nothing.
        ASSERT_TRUE(Eventually([&] { return ShowsTheBoard(terminal); })) << terminal.Output();
        ASSERT_NE(Settings(terminal.Slave()), before) << "not in raw mode";
        kill(viewer.Pid(), sig);
        const std::optional<int> status = viewer.WaitForEnd();
        ASSERT_TRUE(status.has_value());
        // A sanitizer's own handler for faults reports and exits instead.
        const bool sanitizerReport = Sanitized() && WIFEXITED(*status) && WEXITSTATUS(*status) != 0 &&
                                     (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL || sig == SIGABRT);
        EXPECT_TRUE((WIFSIGNALED(*status) && WTERMSIG(*status) == sig) || sanitizerReport) << *status;
        EXPECT_EQ(Settings(terminal.Slave()), before);
        // The process has ended, but the reader thread may still be gathering its last output,
        // hence the polling. Leaving the alternate screen and showing the cursor count only after
        // the last time it was entered.
        ASSERT_TRUE(Eventually([&] {
            const std::string out = terminal.Output();
            const size_t entered = out.rfind("\x1b[?1049h");
            return entered != std::string::npos && out.find("\x1b[?1049l", entered) != std::string::npos &&
                   out.find("\x1b[?25h", entered) != std::string::npos;
        })) << "alternate screen or hidden cursor left behind";
    }
}

TEST(ViewerOnATerminal, StoppedAndContinuedFromOutsideTakesRawModeBackAndRedraws) {
    test::TempDir dir;
    FakeTerminal terminal(100, 30, "\x1b[?1;2c");
    const std::string cooked = Settings(terminal.Slave());
    ViewerOnTerminal viewer(terminal, dir);
    ASSERT_TRUE(Eventually([&] { return ShowsTheBoard(terminal); }));
    const std::string raw = Settings(terminal.Slave());
    // SIGSTOP can't be caught, so the viewer gets no chance to restore the terminal before it
    // stops and must put things right after SIGCONT.
    kill(viewer.Pid(), SIGSTOP);
    // While it is stopped a shell puts its own modes in place.
    termios shell{};
    std::memcpy(&shell, cooked.data(), sizeof shell);
    tcsetattr(terminal.Slave(), TCSANOW, &shell);
    // The board is already in the earlier output; searching from this offset finds only what is
    // drawn after the viewer continues.
    const size_t shownBefore = terminal.Output().size();
    kill(viewer.Pid(), SIGCONT);
    ASSERT_TRUE(Eventually([&] { return Settings(terminal.Slave()) == raw; })) << "raw mode not taken back";
    ASSERT_TRUE(Eventually([&] { return terminal.Output().find("\u265C", shownBefore) != std::string::npos; }))
        << "not drawn again";
    // Down steps: e2-e4 appears in the move panel.
    terminal.Type("\x1b[B");
    EXPECT_TRUE(Eventually([&] { return terminal.Output().find("e2-e4", shownBefore) != std::string::npos; }));
    kill(viewer.Pid(), SIGTERM);
    ASSERT_TRUE(viewer.WaitForEnd().has_value());
    // The settings given back are those from before the viewer started, not the raw ones it took
    // up again.
    EXPECT_EQ(Settings(terminal.Slave()), cooked);
}

}  // namespace
}  // namespace vx

namespace vx {
namespace {

TEST(LocaleName, TheCodesetIsReadFromTheNameInAnySpelling) {
    // The codeset stands between the dot and an optional @ modifier. Letter case and the hyphen
    // don't matter, and a name without a codeset, such as en_US or fr_FR@euro, doesn't count as
    // UTF-8.
    const struct {
        const char* name;
        bool utf8;
    } cases[] = {{"en_US.UTF-8", true}, {"de_DE.utf8", true},     {"C.UTF-8", true},   {"sr_RS.UTF-8@latin", true},
                 {"ja_JP.UTF8", true},  {"en_US.ISO-8859-1", false}, {"en_US", false}, {"C", false},
                 {"POSIX", false},      {"", false},               {"fr_FR@euro", false}};
    for (const auto& c : cases) EXPECT_EQ(LocaleNameSaysUtf8(c.name), c.utf8) << c.name;
}

}  // namespace
}  // namespace vx
