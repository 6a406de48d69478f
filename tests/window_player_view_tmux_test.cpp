// The player's view in the terminal's text screen, in a real terminal emulator (tmux): the
// texts a player reads (SAN, the players, the game number, the opening), the switch back to
// the classic view, and Alt+G sent as the eighth bit, in UTF-8 and in an 8-bit locale.
#include <gtest/gtest.h>

#include <filesystem>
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
    std::string Command(const std::string& locale) const {
        return "cd " + Quote(dir_.Path()) + " && LC_ALL=" + locale + " VX_DISPLAY=terminal VX_TERMINAL=auto " +
               Quote(test::BinDir() + "/vxreader") + " mate.pgn; echo $? > status.txt; sleep 60";
    }
    bool Ended() const { return std::filesystem::exists(dir_.File("status.txt")); }
    test::TempDir dir_;
};

TEST_F(PlayerViewTerminal, TheTextScreenShowsWhatAPlayerReadsAndF4TheClassicView) {
    Tmux tmux(Command("C.UTF-8"), 100, 30);
    ASSERT_TRUE(tmux.Shows("Able, Ann 1850", 30000)) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("Game 1 of 1"), std::string::npos) << tmux.Capture();
    for (int i = 0; i < 7; ++i) tmux.Keys("Down");
    ASSERT_TRUE(tmux.Shows("Qxf7#", 30000)) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("Bc4"), std::string::npos) << tmux.Capture();
    tmux.Keys("F4");
    ASSERT_TRUE(tmux.Shows("h5xf7", 30000)) << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("Qxf7#"), std::string::npos) << tmux.Capture();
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
