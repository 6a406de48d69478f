// The player's view in the terminal's text screen, in a real terminal emulator (tmux): the
// texts a player reads (SAN, the players, the game number, the opening), the switch back to
// the classic view, and Alt+G sent as the eighth bit, in UTF-8 and in an 8-bit locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/tmux.h"

namespace vx {
namespace {

using test::HaveTmux;
using test::Quote;
using test::Tmux;
using test::WaitUntil;

constexpr const char* GAME =
    "[Event \"Club night\"]\n[Date \"2026.03.04\"]\n[White \"Able, Ann\"]\n[Black \"Baker, Bob\"]\n"
    "[WhiteElo \"1850\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0\n";

class PlayerViewTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
        dir_.Write("mate.pgn", GAME);
    }
    std::string Command(const std::string& locale, const std::string& game = "mate.pgn") const {
        return "cd " + Quote(dir_.Path()) + " && LC_ALL=" + locale + " VX_DISPLAY=terminal VX_TERMINAL=auto " +
               Quote(test::BinDir() + "/vxreader") + " " + game + "; echo $? > status.txt; sleep 60";
    }
    bool Ended() const { return std::filesystem::exists(dir_.File("status.txt")); }
    test::TempDir dir_;
};

TEST_F(PlayerViewTerminal, TheTextScreenShowsWhatAPlayerReadsAndF4TheClassicView) {
    Tmux tmux(Command("C.UTF-8"), 100, 30);
    // The screen is read once it has all it should and nothing it should not: a capture taken
    // while the terminal is still being drawn may hold half of both views.
    const auto showsOnly = [&](std::initializer_list<const char*> present, const char* absent) {
        return WaitUntil(
            [&] {
                const std::string screen = tmux.Capture();
                for (const char* text : present)
                    if (screen.find(text) == std::string::npos) return false;
                return absent == nullptr || screen.find(absent) == std::string::npos;
            },
            30000);
    };
    ASSERT_TRUE(showsOnly({"Able, Ann 1850", "Game 1 of 1"}, nullptr)) << tmux.Capture();
    for (int i = 0; i < 7; ++i) tmux.Keys("Down");
    ASSERT_TRUE(showsOnly({"Qxf7#", "Bc4"}, nullptr)) << tmux.Capture();
    tmux.Keys("F4");
    ASSERT_TRUE(showsOnly({"h5xf7"}, "Qxf7#")) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?", 30000));
    tmux.Keys("Y");
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }, 30000));
    EXPECT_EQ(dir_.Read("status.txt"), "0\n");
}

TEST_F(PlayerViewTerminal, AltSentAsTheEighthBitOpensGoTo) {
    struct Case {
        const char* locale;
        const char* bytes;  // Alt+g with the eighth bit set, as the locale's terminal sends it
    } cases[] = {{"C.UTF-8", "c3 a7"}, {"C", "e7"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove(dir_.File("status.txt"));
        Tmux tmux(Command(c.locale), 100, 30);
        ASSERT_TRUE(tmux.Shows("Able, Ann", 30000)) << tmux.Capture();
        tmux.Keys(std::string("-H ") + c.bytes);
        ASSERT_TRUE(tmux.Shows("Go to what move number?", 30000)) << tmux.Capture();
        tmux.Keys("Escape");
        test::Sleep(300);
        tmux.Keys("Escape");
        ASSERT_TRUE(tmux.Shows("Exit Game Viewing?", 30000));
        tmux.Keys("Y");
        EXPECT_TRUE(WaitUntil([&] { return Ended(); }, 30000));
    }
}

// The variations as a player reads them in the text screen, and Alt+V (ESC v from the
// terminal) into them and the next one, Up back out.
TEST_F(PlayerViewTerminal, VariationsAreReadAndSteppedIntoInTheTextScreen) {
    dir_.Write("annotated.pgn",
               "[White \"A\"]\n[Black \"B\"]\n\n{Before the first move} 1. e4 e5 2. Nf3 Nc6 "
               "(2... d6 {Philidor} 3. d4 exd4 (3... Nf6 4. Nc3) 4. Nxd4) (2... Nf6 3. Nxe5 d6) 3. Bb5 *\n");
    Tmux tmux(Command("C.UTF-8", "annotated.pgn"), 100, 30);
    ASSERT_TRUE(tmux.Shows("Before the first move", 30000)) << tmux.Capture();
    for (int i = 0; i < 3; ++i) tmux.Keys("Down");
    ASSERT_TRUE(tmux.Shows("(2...d6 {Philidor} 3.d4 exd4 (3...Nf6 4.Nc3) 4.Nxd4)", 30000)) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("(2...Nf6 3.Nxe5 d6)"), std::string::npos) << tmux.Capture();
    tmux.Keys("M-v");
    ASSERT_TRUE(tmux.Shows("(2...d6) 1/2 depth 1", 30000)) << tmux.Capture();
    tmux.Keys("Up");
    ASSERT_TRUE(WaitUntil([&] { return tmux.Capture().find("depth 1") == std::string::npos; }, 30000)) << tmux.Capture();
    tmux.Keys("M-v");
    ASSERT_TRUE(tmux.Shows("(2...Nf6) 2/2 depth 1", 30000)) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?", 30000));
    tmux.Keys("Y");
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }, 30000));
}

// A 300-move game in the text screen: End goes to its result word on a page of its own, and
// a step back shows the last page of moves, three-digit numbers in the panel's columns.
TEST_F(PlayerViewTerminal, TheTextScreenShowsThreeDigitMoveNumbersInThePanel) {
    std::filesystem::copy_file(test::SourceDir() + "/tests/data/long/long-300.pgn", dir_.File("long.pgn"));
    const std::string command = "cd " + Quote(dir_.Path()) + " && LC_ALL=C.UTF-8 VX_DISPLAY=terminal VX_TERMINAL=auto " +
                                Quote(test::BinDir() + "/vxreader") + " long.pgn; echo $? > status.txt; sleep 60";
    Tmux tmux(command, 100, 30);
    ASSERT_TRUE(tmux.Shows("Random, White", 30000)) << tmux.Capture();
    tmux.Keys("End");
    ASSERT_TRUE(tmux.Shows("301  DRAW", 30000)) << tmux.Capture();
    tmux.Keys("Up");
    ASSERT_TRUE(tmux.Shows("300  Ka2     Qdf3", 30000)) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("291  "), std::string::npos) << tmux.Capture();
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.Shows("Exit Game Viewing?", 30000));
    tmux.Keys("Y");
    EXPECT_TRUE(WaitUntil([&] { return Ended(); }, 30000));
}

}  // namespace
}  // namespace vx
