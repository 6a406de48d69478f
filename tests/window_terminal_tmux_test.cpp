// The viewer in a real terminal emulator: tmux runs it in a window, the test reads the
// window's characters and types keys, and checks the terminal's settings afterwards. These
// runs ask for the block picture, which tmux can show and a test can count.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/run_program.h"
#include "tests/support/tmux.h"

namespace vx {
namespace {

using test::HaveTmux;
using test::Quote;
using test::Sleep;
using test::Tmux;
using test::WaitUntil;

// Matches do not overlap, as the search goes on after the end of each hit. The searched text must
// not be empty, or the same place would be found for ever.
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

// Rows of the window showing both white and dithered (dark-square) cells.
int BoardRows(const std::string& capture) {
    // A row counts when it has at least 8 full blocks and at least 8 of the two diagonal
    // characters taken together. Rows that are all white or all dithered, and rows of plain text,
    // therefore add nothing.
    int rows = 0;
    size_t start = 0;
    while (start < capture.size()) {
        size_t end = capture.find('\n', start);
        // A last line without a newline is still judged.
        if (end == std::string::npos) end = capture.size();
        const std::string line = capture.substr(start, end - start);
        if (Count(line, "\u2588") >= 8 && Count(line, "\u259A") + Count(line, "\u259E") >= 8) ++rows;
        start = end + 1;
    }
    return rows;
}

// Common ground for the tests: a temporary directory with one short game, and a check that
// compares the stty settings saved before and after a run. The shell lines and the checks work
// together through the files before.txt, after.txt and status.txt in that directory.
class TerminalViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test's body from running.
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        dir_.Write("1.GAM", "1. e2-e4 e7-e5\n2. g1-f3 b8-c6\n3. f1-b5 a7-a6\n4. b5-a4 g8-f6\n");
    }
    // A shell line that records the terminal's settings around the viewer and its status.
    std::string Command(const std::string& args) const {
        // The arguments are joined straight to the program's name, so they must begin with a space
        // or be empty. The settings go to after.tmp first and are then renamed, so after.txt is
        // complete as soon as it exists. The sleep at the end keeps the pane open, so that a test
        // can still read the screen after the viewer has ended.
        return "cd " + Quote(dir_.Path()) + " && stty -g > before.txt; echo $$ > pid.txt; VX_DISPLAY=terminal VX_TERMINAL=quadrants " +
               Quote(test::BinDir() + "/vxreader") + args + "; echo $? > status.txt; stty -g > after.tmp; mv after.tmp after.txt; sleep 60";
    }
    bool Ended() const { return std::filesystem::exists(dir_.File("after.txt")); }
    // An ASSERT that fails in here leaves only this helper, and the calling test goes on with its
    // next line.
    void ExpectSettingsAsBefore() const {
        ASSERT_TRUE(WaitUntil([&] { return Ended(); }));
        Sleep(100);
        EXPECT_EQ(dir_.Read("after.txt"), dir_.Read("before.txt"));
    }
    // GoogleTest builds a new fixture for each TEST_F, so this object is not shared between tests.
    // Runs repeated inside one test do share it and have to remove old result files themselves.
    test::TempDir dir_;
};

TEST_F(TerminalViewer, DrawsTheBoardStepsAndEndsWithTheTerminalAsBefore) {
    Tmux tmux(Command(" 1.GAM"), 200, 60);
    std::string first;
    ASSERT_TRUE(WaitUntil([&] {
        // The capture is kept outside the lambda so that the failure message can show the last
        // screen seen.
        first = tmux.Capture();
        return BoardRows(first) >= 30;
    })) << first;
    // Thirty rows can be there while the rest of the first picture is still being drawn. The
    // second capture is the settled one; otherwise late parts of that drawing could pass for the
    // change made by DOWN.
    Sleep(300);
    first = tmux.Capture();

    // The bytes of one half-move step, as the terminal receives them.
    tmux.Pipe("cat >> " + Quote(dir_.File("step.bin")));
    // Gives the pipe time to start before the key is sent, so that the step's first bytes are not
    // lost.
    Sleep(200);
    tmux.Keys("Down");
    std::string afterOne;
    EXPECT_TRUE(WaitUntil([&] {
        afterOne = tmux.Capture();
        return afterOne != first;
    }, 5000)) << "the screen did not change after DOWN";
    // The wait above ends at the first difference, when part of the step may still be on its way.
    // This pause lets the rest arrive before the file is measured.
    Sleep(500);
    tmux.Pipe("");
    const auto stepBytes = std::filesystem::file_size(dir_.File("step.bin"));
    RecordProperty("half_move_bytes", static_cast<int>(stepBytes));
    std::printf("bytes sent for one half-move step: %d\n", static_cast<int>(stepBytes));
    // A full picture takes at least a byte for each of its 160 x 60 cells.
    EXPECT_GT(stepBytes, 0u);
    // The bound is 9600 bytes, so a step that sent every cell again would fail here.
    EXPECT_LT(stepBytes, 160u * 60u);

    tmux.Keys("Down");
    std::string stepped;
    EXPECT_TRUE(WaitUntil([&] {
        stepped = tmux.Capture();
        return stepped != afterOne;
    }, 5000)) << "the screen did not change after the second DOWN";
    // The third screen must differ from the first one as well, so a second DOWN that merely went
    // back would be caught.
    EXPECT_NE(stepped, first);
    EXPECT_GE(BoardRows(stepped), 30);

    // ESC, then Y well after the ESC timeout, so it is no Alt+Y.
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    ExpectSettingsAsBefore();
    // The shell line writes status.txt before after.txt, so it is complete once the settings check
    // has found after.txt.
    EXPECT_EQ(dir_.Read("status.txt"), "0\n");
    // Back on the normal screen: none of the picture is left.
    EXPECT_EQ(Count(tmux.Capture(), "\u2588"), 0);
}

// No key is sent here: the viewer has to end by itself, with status 1, and its message is read
// from the pane that the sleep keeps open.
TEST_F(TerminalViewer, TooSmallATerminalSaysBothSizesInsteadOfTheMonitorMessage) {
    Tmux tmux(Command(" 1.GAM"), 40, 12);
    ExpectSettingsAsBefore();
    std::string screen = tmux.Capture();
    // The 40 columns wrap the line.
    std::erase(screen, '\n');
    EXPECT_NE(screen.find("vxreader: the terminal is 40"), std::string::npos) << screen;
    EXPECT_NE(screen.find("12; text needs 50"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Monitor does not support"), std::string::npos) << screen;
    EXPECT_EQ(dir_.Read("status.txt"), "1\n");
}

// Without a game file the viewer shows its usage text and waits for a key. Only the settings are
// compared afterwards, not the exit status.
TEST_F(TerminalViewer, UsageTextLeavesTheTerminalAlone) {
    Tmux tmux(Command(""), 200, 60);
    std::string screen;
    ASSERT_TRUE(WaitUntil([&] {
        screen = tmux.Capture();
        return screen.find("Press any key") != std::string::npos;
    })) << screen;
    EXPECT_NE(screen.find("INVALID COMMAND LINE"), std::string::npos);
    tmux.Keys("Enter");
    ExpectSettingsAsBefore();
}

TEST_F(TerminalViewer, SignalsGiveTheTerminalBack) {
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        // The file left by the round before would make Ended() true at once, and the old settings
        // would be compared.
        std::filesystem::remove(dir_.File("after.txt"));
        // The shell becomes the viewer, so pid.txt names it.
        const std::string command = "cd " + Quote(dir_.Path()) +
                                    " && stty -g > before.txt; sh -c 'echo $$ > pid.txt; VX_DISPLAY=terminal VX_TERMINAL=quadrants exec " +
                                    test::BinDir() + "/vxreader 1.GAM'; stty -g > after.tmp; mv after.tmp after.txt; sleep 60";
        Tmux tmux(command, 200, 60);
        ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << sig;
        // The number is written before exec, so once the board is up pid.txt holds this round's
        // process and not the one of the round before.
        const int pid = std::atoi(dir_.Read("pid.txt").c_str());
        // atoi gives 0 for an empty or unreadable file, and kill with 0 would signal the test's
        // own process group.
        ASSERT_GT(pid, 0);
        kill(pid, sig);
        ExpectSettingsAsBefore();
        EXPECT_EQ(Count(tmux.Capture(), "\u2588"), 0) << "still on the alternate screen after signal " << sig;
    }
}

TEST_F(TerminalViewer, StartedFromTheCommanderHandsTheTerminalBack) {
    if (!std::filesystem::exists(test::BinDir() + "/vxshell")) GTEST_SKIP() << "vxshell is not built";
    // The built programs come first in the search path, and the configuration directory is set to
    // a place inside the temporary one, away from the user's own.
    const std::string command = "cd " + Quote(dir_.Path()) + " && stty -g > before.txt; PATH=" +
                                Quote(test::BinDir()) + ":$PATH XDG_CONFIG_HOME=" + Quote(dir_.File("config")) +
                                " VX_DISPLAY=terminal VX_TERMINAL=quadrants " + Quote(test::BinDir() + "/vxshell") +
                                "; echo $? > status.txt; stty -g > after.tmp; mv after.tmp after.txt; sleep 60";
    Tmux tmux(command, 200, 60);
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("View Game#") != std::string::npos; }));
    // The list shows games of the chosen extension; then game 1 is started.
    tmux.Keys("F1");
    Sleep(300);
    tmux.Keys("G A M Enter");
    Sleep(300);
    tmux.Keys("1 Enter");
    ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << tmux.Capture();
    tmux.Keys("Down");
    Sleep(300);
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    std::string screen;
    EXPECT_TRUE(WaitUntil([&] {
        screen = tmux.Capture();
        // Both conditions are needed, because the list's text can be back while blocks of the
        // board are still on the screen.
        return screen.find("View Game#") != std::string::npos && Count(screen, "\u2588") == 0;
    })) << "the commander did not come back: " << screen;
    EXPECT_NE(screen.find("e2-e4"), std::string::npos) << "the game list was not redrawn";
    tmux.Keys("Escape");
    ExpectSettingsAsBefore();
}

TEST_F(TerminalViewer, CtrlZGivesTheShellItsTerminalAndFgTakesItBack) {
    // Ctrl+Z and fg need job control, hence an interactive bash. It starts without the user's
    // startup files, so their aliases and settings play no part.
    Tmux tmux("cd " + Quote(dir_.Path()) + " && exec bash --norc --noprofile -i", 200, 60);
    Sleep(300);
    // The outer Quote keeps the command together as one text to type, while Enter stays outside it
    // as the name of a key. The path inside has its own quotes for bash.
    tmux.Keys(Quote("stty -g > before.txt; VX_DISPLAY=terminal VX_TERMINAL=quadrants " + Quote(test::BinDir() + "/vxreader") + " 1.GAM") +
              " Enter");
    ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << tmux.Capture();
    tmux.Keys("C-z");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("Stopped") != std::string::npos; })) << tmux.Capture();
    EXPECT_EQ(Count(tmux.Capture(), "\u2588"), 0);
    // The settings are saved while the viewer is stopped, before fg gives it the terminal again.
    // They are complete by the time the board is back, when the test reads them.
    tmux.Keys(Quote("stty -g > stopped.txt; fg") + " Enter");
    EXPECT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << "not drawn again after fg";
    EXPECT_EQ(dir_.Read("stopped.txt"), dir_.Read("before.txt"));
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    // The next command may only be typed once the picture is gone; before that the keys could
    // still reach the viewer.
    ASSERT_TRUE(WaitUntil([&] { return Count(tmux.Capture(), "\u2588") == 0; }));
    tmux.Keys(Quote("stty -g > after.tmp; mv after.tmp after.txt") + " Enter");
    ExpectSettingsAsBefore();
}

TEST_F(TerminalViewer, CtrlZUnderTheCommanderStopsBothAndFgGivesTheScreenToTheViewerAlone) {
    if (!std::filesystem::exists(test::BinDir() + "/vxshell")) GTEST_SKIP() << "vxshell is not built";
    // The length 6 is given because the text holds zero bytes, and a plain C string would end at
    // the first. With the 36 zeros after it the file has 42 bytes. This test then starts game 1
    // without typing an extension first.
    dir_.Write("vxshell.dir", std::string("\0\0GAM\0", 6) + std::string(36, '\0'));
    Tmux tmux("cd " + Quote(dir_.Path()) + " && PATH=" + Quote(test::BinDir()) + ":$PATH exec bash --norc --noprofile -i",
              200, 60);
    Sleep(300);
    tmux.Keys(Quote("stty -g > before.txt; VX_DISPLAY=terminal VX_TERMINAL=quadrants vxshell; stty -g > after.tmp; "
                    "mv after.tmp after.txt") +
              " Enter");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("View Game#") != std::string::npos; })) << tmux.Capture();
    tmux.Keys("1 Enter");
    ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << tmux.Capture();
    tmux.Keys("C-z");
    // bash reports its own child, which is the commander, so the word shows that more than the
    // viewer has stopped.
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("Stopped") != std::string::npos; })) << tmux.Capture();
    EXPECT_EQ(Count(tmux.Capture(), "\u2588"), 0);
    tmux.Keys("fg Enter");
    ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; })) << "not drawn again after fg";
    // Give a commander that wrongly redraws the time to do it: the board must stay alone.
    Sleep(500);
    std::string screen = tmux.Capture();
    EXPECT_EQ(screen.find("View Game#"), std::string::npos) << screen;
    EXPECT_GE(BoardRows(screen), 30) << screen;
    const std::string beforeStep = screen;
    tmux.Keys("Down");
    // The key must reach the viewer and change the board; the next line checks that the commander
    // did not answer it as well.
    EXPECT_TRUE(WaitUntil([&] { return tmux.Capture() != beforeStep; })) << "Down did not step after fg";
    EXPECT_EQ(tmux.Capture().find("View Game#"), std::string::npos);
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    ASSERT_TRUE(WaitUntil([&] {
        screen = tmux.Capture();
        return screen.find("View Game#") != std::string::npos && Count(screen, "\u2588") == 0;
    })) << "the commander did not come back: " << screen;
    // The commander reads its keys again: ESC ends it at once, with no ^[ echoed.
    tmux.Keys("Escape");
    ExpectSettingsAsBefore();
    EXPECT_EQ(tmux.Capture().find("^["), std::string::npos);
}

TEST_F(TerminalViewer, ADeadDisplayLeavesNoWindowLibraryMessageOnTheTerminal) {
    // Standard error on the pane too: whatever the window libraries print would show.
    Tmux tmux("cd " + Quote(dir_.Path()) + " && stty -g > before.txt; env -u XDG_RUNTIME_DIR -u VX_DISPLAY " +
                  "DISPLAY=:9797 WAYLAND_DISPLAY=vx-test-nothing " + Quote(test::BinDir() + "/vxreader") +
                  " 1.GAM 2>&1; stty -g > after.tmp; mv after.tmp after.txt; sleep 60",
              100, 30);
    // The board is drawn with chess characters in this run, so the test waits for a black rook
    // instead of counting blocks.
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("\u265C") != std::string::npos; })) << tmux.Capture();
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    ExpectSettingsAsBefore();
    EXPECT_EQ(tmux.Capture().find("XDG_RUNTIME_DIR"), std::string::npos) << tmux.Capture();
    // Leaving out the first letter finds both "Error" and "error".
    EXPECT_EQ(tmux.Capture().find("rror"), std::string::npos) << tmux.Capture();
}

TEST_F(TerminalViewer, ARunInTextModeLeavesThePaneTitleAsItWas) {
    // The sleep before the viewer starts leaves time to read the pane's title while it is still
    // untouched.
    Tmux tmux("cd " + Quote(dir_.Path()) + " && stty -g > before.txt; sleep 1; VX_DISPLAY=terminal " +
                  Quote(test::BinDir() + "/vxreader") + " 1.GAM; stty -g > after.tmp; mv after.tmp after.txt; sleep 60",
              100, 30);
    const std::string title = tmux.Display("#{pane_title}");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("\u265C") != std::string::npos; })) << tmux.Capture();
    tmux.Keys("Down");
    Sleep(300);
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    ExpectSettingsAsBefore();
    EXPECT_EQ(tmux.Display("#{pane_title}"), title);
}

// Rows with at least 40 block or braille characters (all begin with the byte 0xE2).
int PictureRows(const std::string& capture) {
    int rows = 0, inRow = 0;
    for (char c : capture) {
        if (c == '\n') {
            // The comparison adds 1 or 0. A last row without a newline is not counted.
            rows += inRow >= 40;
            inRow = 0;
        } else if (static_cast<unsigned char>(c) == 0xE2) {
            // The lead byte occurs once per character: a full block is E2 96 88 and counts as one,
            // as the bytes after it lie below 0xC0.
            ++inRow;
        }
    }
    return rows;
}

// Spaces before the picture on the first line that has any.
int LeftMargin(const std::string& capture) {
    // The result is -1 when the capture holds nothing but spaces and newlines.
    const size_t first = capture.find_first_not_of(" \n");
    if (first == std::string::npos) return -1;
    const size_t lineStart = capture.rfind('\n', first);
    // Only spaces stand before the first character, so bytes equal columns. For a newline, two
    // spaces and a block, first is 3 and lineStart 0, which gives 3 - 1 = 2.
    return static_cast<int>(first - (lineStart == std::string::npos ? 0 : lineStart + 1));
}

TEST_F(TerminalViewer, AResizedWindowIsDrawnAgainAtItsNewSize) {
    Tmux tmux(Command(" 1.GAM"), 200, 60);
    ASSERT_TRUE(WaitUntil([&] { return BoardRows(tmux.Capture()) >= 30; }));
    EXPECT_EQ(LeftMargin(tmux.Capture()), 20);  // 160 of 200 columns, centred
    tmux.Resize(120, 40);
    // 106 columns for 40 rows keep the 4:3 shape on cells twice as tall as wide.
    std::string screen;
    EXPECT_TRUE(WaitUntil([&] {
        screen = tmux.Capture();
        // The margin is (120 - 106) / 2 = 7, while the old picture had 20, so a screen not yet
        // drawn anew does not pass.
        return LeftMargin(screen) == 7 && PictureRows(screen) >= 30;
    }, 5000)) << screen;
    ASSERT_TRUE(tmux.KeysThenChange("Escape")) << "no question after ESC";
    tmux.Keys("Y");
    ExpectSettingsAsBefore();
}

}  // namespace
}  // namespace vx
