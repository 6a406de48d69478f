// The game list of a PGN file: a page of its games read from the index only as far as the
// page, paging, and a typed number opening that game, also in a file of 100,000 games.
#include <gtest/gtest.h>

#include <fstream>

#include "chess/pgn/pgn_file.h"
#include "control_test_viewer.h"
#include "platform/gfx/png_io.h"
#include "tests/support/screenshots.h"
#include "viewer/control/game_list.h"

namespace vx {
namespace {

using test::RunProgram;
using test::TempDir;

// Game n is played by "White n" and "Black n"; each has a move of its own, so screens differ.
std::string ManyGames(int count) {
    const char* firstMoves[] = {"e4", "d4", "c4", "Nf3", "g3", "b3", "f4"};
    std::string text;
    for (int n = 1; n <= count; ++n)
        text += "[Event \"Club " + std::to_string(n % 7) + "\"]\n[Date \"2026.01.0" + std::to_string(1 + n % 9) +
                "\"]\n[White \"White " + std::to_string(n) + "\"]\n[Black \"Black " + std::to_string(n) +
                "\"]\n[Result \"1-0\"]\n\n1. " + firstMoves[n % 7] + " 1-0\n\n";
    return text;
}

TEST(GameList, APageShowsItsGamesAndReadsTheIndexOnlyAsFarAsThePage) {
    TempDir dir;
    dir.Write("big.pgn", ManyGames(100000));
    PgnFile file;
    std::string error;
    ASSERT_TRUE(file.Open(dir.File("big.pgn"), error)) << error;
    const auto page = GameListPage(file, 1, 2);
    ASSERT_EQ(page.size(), 1u + GAME_LIST_PAGE);
    EXPECT_EQ(page[0], "    #  White            Black            Result  Date       Event");
    EXPECT_EQ(page[1], "     1 White 1          Black 1          1-0     2026.01.02 Club 1");
    EXPECT_EQ(page[2], ">    2 White 2          Black 2          1-0     2026.01.03 Club 2");
    EXPECT_FALSE(file.Complete());
    EXPECT_LT(file.BytesRead(), file.FileSize() / 10);
    // The last page has only the games there are.
    PgnFile small;
    small.SetBytes(ManyGames(15));
    EXPECT_EQ(GameListPage(small, 14, 1).size(), 3u);
}

class GameListKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        dir_->Write("big.pgn", ManyGames(100000));
    }
    static void TearDownTestSuite() {
        delete dir_;
        dir_ = nullptr;
    }
    std::vector<Framebuffer> Snaps(const std::vector<std::string>& args, const std::string& keys, int status = 0) {
        const std::string shots = dir_->File("shots" + std::to_string(++runs_));
        std::filesystem::create_directory(shots);
        const auto r = RunProgram("vxreader", args,
                                  {{"VX_DISPLAY", "headless"}, {"VX_ADAPTER", "both"}, {"VX_SCREENSHOTS", shots},
                                   {"VX_KEYS", keys}, {"VX_CLOCK", ""}},
                                  dir_->Path(), 300);
        EXPECT_EQ(r.status, status) << r.err;
        return test::ReadSnapshots(shots);
    }
    static TempDir* dir_;
    int runs_ = 0;
};
TempDir* GameListKeys::dir_ = nullptr;

TEST_F(GameListKeys, ATypedNumberAndEnterOpensThatGame) {
    const auto listed = Snaps({"big.pgn"}, "DOWN F5 7 3 2 1 1 ENTER SNAP DOWN SNAP");
    const auto direct = Snaps({"big.pgn", "73211"}, "SNAP DOWN SNAP");
    ASSERT_EQ(listed.size(), 2u);
    ASSERT_EQ(direct.size(), 2u);
    EXPECT_TRUE(listed[0] == direct[0]) << test::FirstDifference(listed[0], direct[0]);
    EXPECT_TRUE(listed[1] == direct[1]) << test::FirstDifference(listed[1], direct[1]);
}

TEST_F(GameListKeys, PagingAndEscLeaveTheGameAsItWas) {
    const auto before = Snaps({"big.pgn", "20"}, "DOWN SNAP");
    // Every paging key; a number the file has not, then ESC: the screen as before.
    const auto after = Snaps({"big.pgn", "20"}, "DOWN F5 PGDN RIGHT DOWN PGUP LEFT UP UP 9 9 9 9 9 9 ENTER ESC SNAP");
    const auto pages = Snaps({"big.pgn", "20"}, "F5 SNAP PGDN SNAP PGUP SNAP UP SNAP ESC");
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0] == before[0]) << test::FirstDifference(after[0], before[0]);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_FALSE(pages[1] == pages[0]);
    EXPECT_TRUE(pages[2] == pages[0]) << "back to the page of game 20";
    EXPECT_FALSE(pages[3] == pages[0]);
}

TEST_F(GameListKeys, AGameTextFileHasNoList) {
    dir_->Write("one.GAM", "1. e2-e4 e7-e5\n");
    const auto before = Snaps({"one.GAM"}, "SNAP");
    const auto after = Snaps({"one.GAM"}, "F5 SNAP");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(after[0] == before[0]);
}

}  // namespace
}  // namespace vx
